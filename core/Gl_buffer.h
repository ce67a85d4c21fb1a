#ifndef VESK_GL_BUFFER_H
#define VESK_GL_BUFFER_H

#include <cstddef>

namespace VESK {

/*! @brief One OpenGL buffer object (GL 1.5) holding vertex data or indices.
 *
 * Geometry that draws the same arrays frame after frame uploads them once
 * into a buffer, draws from it, and uploads again only when they change.
 * The buffer name is made on the first upload, in the GL context current
 * then, and deleted by `free` or the destructor, but only while that same
 * context is current: a name means nothing in another context, and without
 * any context the buffer went with its context.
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

  /*! Deletes the buffer when there is one; in a context other than the one
   *  that made it only the name is forgotten. */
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
  Target m_target;
  unsigned m_name;   // 0: none
  std::size_t m_size;
  void* m_context;   // the GLX context that made the name; not owned
};

} // namespace VESK

#endif
