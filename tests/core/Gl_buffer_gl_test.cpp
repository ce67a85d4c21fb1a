// OpenGL buffer objects: what is drawn from them, re-uploads, index buffers,
// and that freeing (or dying) deletes the GL name.
#include "core/Gl_buffer.h"

#include "support/Gl_test.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <vector>

using VESK::Gl_buffer;

namespace {

// Two triangles covering x in [x0, x1], y in [-1, 1] (clip coordinates).
std::vector<float> strip(float x0, float x1)
{ return {x0, -1, x1, -1, x1, 1, x0, -1, x1, 1, x0, 1}; }

GLint binding(GLenum which)
{
  GLint name = -1;
  glGetIntegerv(which, &name);
  return name;
}

class GlBuffer : public vesk_test::Gl_test {
protected:
  void SetUp() override
  {
    Gl_test::SetUp();
    clear(0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1, 0, 0, 1);
  }

  //! Draws @p count vertices of 2D points from @p buffer.
  void draw_arrays(const Gl_buffer& buffer, int count)
  {
    buffer.bind();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    buffer.unbind();
  }

  bool red(int x, int y) const { return bool(vesk_test::color_near(read_pixel(x, y), 255, 0, 0)); }
};

// What is drawn comes from the buffer, and a new upload replaces it; the
// target is left unbound either way.
TEST_F(GlBuffer, DrawsTheLastUpload)
{
  Gl_buffer buffer;
  EXPECT_FALSE(buffer.is_valid());
  std::vector<float> left = strip(-1, 0);
  buffer.upload(left.data(), left.size() * sizeof(float));
  EXPECT_TRUE(buffer.is_valid());
  EXPECT_EQ(buffer.size(), left.size() * sizeof(float));
  EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
  left.assign(left.size(), 0.0f);  // the buffer holds its own copy
  draw_arrays(buffer, 6);
  EXPECT_TRUE(red(8, 32));
  EXPECT_FALSE(red(56, 32));

  const unsigned name = buffer.get_name();
  const std::vector<float> right = strip(0, 1);
  buffer.upload(right.data(), right.size() * sizeof(float));
  EXPECT_EQ(buffer.get_name(), name);
  clear(0, 0, 0);
  draw_arrays(buffer, 6);
  EXPECT_FALSE(red(8, 32));
  EXPECT_TRUE(red(56, 32));
  EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Indices drawn from an index buffer over a vertex buffer.
TEST_F(GlBuffer, IndexBufferSelectsTheVertices)
{
  Gl_buffer vertices;
  Gl_buffer indices(Gl_buffer::INDICES);
  // The corners of the left and of the right half.
  const float points[] = {-1, -1, 0, -1, 0, 1, -1, 1, 1, -1, 1, 1};
  vertices.upload(points, sizeof points);
  const GLuint right_half[] = {1, 4, 5, 1, 5, 2};
  indices.upload(right_half, sizeof right_half);
  EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
  vertices.bind();
  indices.bind();
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, nullptr);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glDisableClientState(GL_VERTEX_ARRAY);
  indices.unbind();
  vertices.unbind();
  EXPECT_FALSE(red(8, 32));
  EXPECT_TRUE(red(56, 32));
  EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
}

// Freeing and destruction delete the OpenGL buffer; a freed buffer can be
// uploaded again.
TEST_F(GlBuffer, FreeAndDestructorDeleteTheName)
{
  const float data[] = {1, 2, 3, 4};
  GLuint name;
  {
    Gl_buffer buffer;
    buffer.upload(data, sizeof data);
    name = buffer.get_name();
    EXPECT_TRUE(glIsBuffer(name));
    buffer.free();
    EXPECT_FALSE(buffer.is_valid());
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_FALSE(glIsBuffer(name));
    buffer.free();  // twice is harmless

    buffer.upload(data, sizeof data);
    ASSERT_TRUE(buffer.is_valid());
    name = buffer.get_name();
    EXPECT_TRUE(glIsBuffer(name));
  }
  EXPECT_FALSE(glIsBuffer(name));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A buffer belongs to the context that made it: in another one it is not
// current, and an upload there makes a new buffer of that context.
TEST_F(GlBuffer, BelongsToTheContextThatMadeIt)
{
  const int first_window = window();
  const float data[] = {1, 2, 3, 4};
  Gl_buffer buffer;
  EXPECT_FALSE(buffer.is_in_current_context());
  buffer.upload(data, sizeof data);
  EXPECT_TRUE(buffer.is_in_current_context());
  // Another window has a context of its own.
  ASSERT_TRUE(open_window(default_mode(), 16, 16));
  ASSERT_NE(window(), first_window);
  EXPECT_TRUE(buffer.is_valid());
  EXPECT_FALSE(buffer.is_in_current_context());
  buffer.upload(data, sizeof data);
  EXPECT_TRUE(buffer.is_in_current_context());
  EXPECT_TRUE(glIsBuffer(buffer.get_name()));
  buffer.free();
  ASSERT_TRUE(open_window(default_mode(), 64, 64));
  EXPECT_EQ(window(), first_window);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Drawn in two contexts in turn, a buffer keeps one name in each and fills
// it again, instead of making a new name at every switch; the name it
// leaves in the other context when freed is deleted there by the next
// buffer operation.
TEST_F(GlBuffer, KeepsOneNamePerContext)
{
  const float data[] = {1, 2, 3, 4};
  auto buffer = std::make_unique<Gl_buffer>();
  buffer->upload(data, sizeof data);
  const GLuint first = buffer->get_name();
  ASSERT_TRUE(open_window(default_mode(), 16, 16));
  buffer->upload(data, sizeof data);
  const GLuint second = buffer->get_name();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(open_window(default_mode(), 64, 64));
    EXPECT_FALSE(buffer->is_in_current_context());
    buffer->upload(data, sizeof data);
    EXPECT_EQ(buffer->get_name(), first);
    ASSERT_TRUE(open_window(default_mode(), 16, 16));
    EXPECT_FALSE(buffer->is_in_current_context());
    buffer->upload(data, sizeof data);
    EXPECT_EQ(buffer->get_name(), second);
    EXPECT_TRUE(glIsBuffer(second));
  }
  // Freed in the second context: its name there goes now, the first
  // context's name at the next operation in the first context.
  buffer.reset();
  EXPECT_FALSE(glIsBuffer(second));
  ASSERT_TRUE(open_window(default_mode(), 64, 64));
  EXPECT_TRUE(glIsBuffer(first));
  Gl_buffer other;
  other.free();
  EXPECT_FALSE(glIsBuffer(first));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
