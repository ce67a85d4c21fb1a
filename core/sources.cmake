# Sources of the vesk library in core/, listed by name.
target_sources(vesk PRIVATE
  core/Attribute_text.cpp
  core/Large_pages.cpp
  core/Number_reader.cpp
  core/Output_file.cpp
  core/Bindable_node.cpp
  core/Bindable_stack.cpp
  core/Configuration.cpp
  core/Container.cpp
  core/Container_factory.cpp
  core/Container_proto.cpp
  core/Element.cpp
  core/Field.cpp
  core/Field_info.cpp
  core/Route.cpp
  core/Scene_graph.cpp
  core/Value_holder.cpp
  core/Frustum.cpp
  core/Gfx_conf.cpp
  core/Gl_buffer.cpp
  core/Matrix4f.cpp
  core/Plane.cpp
  core/Rotation.cpp
  core/Sphere_bound.cpp
  core/Trace.cpp
  core/Vector2f.cpp
  core/Vector3f.cpp
  core/Vector4f.cpp
  core/Vector_base.cpp
  core/Dir_search.cpp
  core/Gfx.cpp
  core/Context.cpp
  core/Color_map.cpp
  core/Isect_action.cpp
  core/Draw_action.cpp
  core/Cull_context.cpp
  core/Node.cpp
  core/Group.cpp
  core/Switch.cpp
  core/Collision.cpp
  core/World_info.cpp
  core/Transform.cpp
)

# The VRML reader: flex scanner (class wrlFlexLexer) and bison grammar,
# generated into the build tree.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/core)
flex_target(wrl_scanner ${CMAKE_CURRENT_SOURCE_DIR}/core/wrl_scanner.ll
            ${CMAKE_CURRENT_BINARY_DIR}/core/wrl_scanner.cpp)
bison_target(wrl_parser ${CMAKE_CURRENT_SOURCE_DIR}/core/wrl_parser.yy
             ${CMAKE_CURRENT_BINARY_DIR}/core/wrl_parser.cpp
             DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/core/wrl_parser.h
             COMPILE_FLAGS -Wall)
add_flex_bison_dependency(wrl_scanner wrl_parser)
target_sources(vesk PRIVATE
  ${FLEX_wrl_scanner_OUTPUTS}
  ${BISON_wrl_parser_OUTPUTS}
  core/Loader.cpp
)
