#ifndef VESK_GL_BUFFER_H
#define VESK_GL_BUFFER_H

#include <cstddef>
#include <vector>

namespace VESK {

/*! @brief One OpenGL buffer object (GL 1.5) holding vertex data or indices.
 *
 * Geometry that draws the same arrays frame after frame uploads them once
 * into a buffer, draws from it, and uploads again only when they change.
 *
 * A buffer name means something only in the GL context that made it, so a
 * buffer drawn in several contexts keeps one name in each: an upload makes
 * the name of the current context on its first use there and refills it
 * afterwards, and only the context of the last upload holds the current
 * contents (`is_in_current_context`). `free` and the destructor delete the
 * name of the current context; the names of the others are deleted by the
 * next buffer operation in their own context, or go with it.
 *
 * `bind` and `unbind` change the binding of the buffer's target; whoever
 * binds unbinds before returning, so that client-side arrays and immediate
 * mode drawn by others keep working: 0 is the binding everyone expects.
 */
class Gl_buffer {
public:
  //! The two targets geometry draws from.
  enum Target {
    VERTICES,  //!< GL_ARRAY_BUFFER: vertex attributes
    INDICES    //!< GL_ELEMENT_ARRAY_BUFFER: the indices of glDrawElements
  };

  explicit Gl_buffer(Target target = VERTICES);
  //! Frees the buffer (see `free`).
  ~Gl_buffer();
  Gl_buffer(const Gl_buffer&) = delete;
  Gl_buffer& operator=(const Gl_buffer&) = delete;

  /*! Replaces the buffer's contents by the @p size bytes at @p data (static
   *  draw usage), making the buffer first when there is none. Leaves the
   *  target unbound. \pre an OpenGL context is current; @p data points to
   *  @p size bytes or @p size is 0 */
  void upload(const void* data, std::size_t size);

  /*! Binds the buffer to its target; offsets into it then stand for
   *  pointers in the array and draw calls. \pre `is_valid()` */
  void bind() const;
  //! Binds 0 to the buffer's target.
  void unbind() const;

  /*! Deletes the buffer's name in the current context and leaves its names
   *  in the other contexts to be deleted there (see above). */
  void free();

  //! Whether an upload made a buffer that was not freed since.
  bool is_valid() const { return m_name != 0; }
  /*! Whether the buffer is valid and was made in the GL context current now
   *  (elsewhere its name stands for nothing, or for another buffer). */
  bool is_in_current_context() const;
  //! Bytes of the last upload; 0 when not valid.
  std::size_t size() const { return m_size; }
  //! The OpenGL name; 0 when not valid.
  unsigned get_name() const { return m_name; }

private:
  //! A name of this buffer and the GLX context it belongs to (not owned).
  struct Context_name {
    void* context;
    unsigned name;
  };

  //! This buffer's name in the context current now; 0 when it has none.
  unsigned name_in_current_context();
  //! Forgets the name in @p context (that context went, and its names with it).
  void forget(void* context);
  //! Records that @p name of @p context belongs to @p owner from now on.
  static void claim(void* context, unsigned name, Gl_buffer* owner);

  Target m_target;
  unsigned m_name;   // the name holding the last upload; 0: none
  std::size_t m_size;
  void* m_context;   // the context of m_name
  std::vector<Context_name> m_names;  // one per context uploaded in
};

} // namespace VESK

#endif
