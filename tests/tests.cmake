# The test binaries, one vesk_add_test per behaviour group.
vesk_add_test(test_support SOURCES support/Support_test.cpp LABELS gl program OWN_DISPLAY)
vesk_add_test(test_interaction_events SOURCES interaction/Event_test.cpp)
vesk_add_test(test_core_math SOURCES core/Vector_test.cpp core/Rotation_test.cpp core/Sphere_bound_test.cpp core/Frustum_test.cpp)
vesk_add_test(test_core_math_gl SOURCES core/Math_gl_test.cpp LABELS gl)
vesk_add_test(test_core_caps SOURCES core/Caps_test.cpp LABELS gl)
vesk_add_test(test_core_gl_buffer SOURCES core/Gl_buffer_gl_test.cpp LABELS gl)
vesk_add_test(test_core_container SOURCES core/Container_test.cpp)
vesk_add_test(test_core_field SOURCES core/Field_test.cpp)
vesk_add_test(test_core_route SOURCES core/Route_test.cpp)
vesk_add_test(test_core_element SOURCES core/Element_test.cpp)
vesk_add_test(test_core_factory SOURCES core/Container_factory_test.cpp)
vesk_add_test(test_tools_graph_dump SOURCES tools/Graph_dump_test.cpp LIBS vesk_graph_dump)
vesk_add_test(test_nodes_accumulation SOURCES nodes/Accumulation_test.cpp LABELS gl)
vesk_add_test(test_interaction_sim SOURCES interaction/Sim_test.cpp LABELS gl)
vesk_add_test(test_core_bindable SOURCES core/Bindable_node_test.cpp)
vesk_add_test(test_nodes_attributes SOURCES nodes/Node_attributes_test.cpp)
# The render context's GL calls are recorded by wrapping the GL entry points
# at link time: only the binaries that carry the recorder are linked so.
vesk_add_test(test_core_context SOURCES core/Context_test.cpp core/Gl_recorder.cpp LABELS gl)
include(${CMAKE_CURRENT_LIST_DIR}/core/Gl_recorder.cmake)
target_link_options(test_core_context PRIVATE ${vesk_recorded_gl})
# A steady frame sends no render state twice and asks OpenGL nothing.
vesk_add_test(test_nodes_frame_state SOURCES nodes/Frame_state_gl_test.cpp core/Gl_recorder.cpp
              LABELS gl)
target_link_options(test_nodes_frame_state PRIVATE ${vesk_recorded_gl})
vesk_add_test(test_nodes_shape_gl SOURCES nodes/Shape_gl_test.cpp LABELS gl)
vesk_add_test(test_core_configuration SOURCES core/Configuration_test.cpp)
vesk_add_test(test_core_context_property SOURCES core/Context_property_test.cpp LABELS gl)
vesk_add_test(test_nodes_camera SOURCES nodes/Camera_test.cpp LABELS gl)
vesk_add_test(test_nodes_camera_probe SOURCES nodes/Camera_probe_test.cpp LABELS gl)
vesk_add_test(test_core_color_map SOURCES core/Color_map_test.cpp)
vesk_add_test(test_core_color_map_gl SOURCES core/Color_map_gl_test.cpp LABELS gl)
vesk_add_test(test_interaction_options SOURCES interaction/Option_parser_test.cpp)
# A small scene program on the window manager, driven by the run-loop program tests.
add_executable(test_scene interaction/Test_scene_main.cpp)
target_compile_options(test_scene PRIVATE -Wall -Wextra)
target_link_libraries(test_scene PRIVATE vesk)
vesk_add_test(test_interaction_run_loop SOURCES interaction/Run_loop_program_test.cpp
  LABELS program OWN_DISPLAY COST 55)
add_dependencies(test_interaction_run_loop test_scene)
vesk_add_test(test_reader SOURCES reader/Wrl_scanner_test.cpp reader/Dir_search_test.cpp
  reader/Loader_test.cpp reader/Reader_program_test.cpp reader/Sample_scenes_test.cpp
  reader/Attribute_reading_test.cpp reader/Number_reader_test.cpp COST 25)
add_dependencies(test_reader vesk_dump)
vesk_add_test(test_core_scene_graph SOURCES core/Scene_graph_test.cpp LABELS gl)
vesk_add_test(test_core_group SOURCES core/Group_test.cpp core/Transform_test.cpp)
vesk_add_test(test_core_cull_context SOURCES core/Cull_context_test.cpp LABELS gl)
vesk_add_test(test_nodes_face_set SOURCES nodes/Indexed_face_set_test.cpp)
vesk_add_test(test_cgm
  SOURCES exact/Cubical_gaussian_map_3_test.cpp
          exact/Polyhedral_cgm_initializer_test.cpp exact/Polyhedral_cgm_overlay_test.cpp
          exact/Filtered_rational_kernel_test.cpp exact/Cgm_lattice_test.cpp
          exact/Cgm_record_allocator_test.cpp exact/Cgm_segment_traits_2_test.cpp
  EXACT LIBS vesk_cgm_oracle)
target_compile_options(test_cgm PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
# Exact tests that include no CGAL header, or only the kernel's, and
# instantiate little of it: the precompiled CGAL headers (half a gigabyte)
# would cost them more to load than they save.
set_property(SOURCE exact/Cgm_record_allocator_test.cpp exact/Gaussian_map_attribute_reader_test.cpp
             exact/Polyhedron_nodes_test.cpp exact/Filtered_rational_kernel_test.cpp
             exact/Exact_coord_test.cpp exact/Build_surface_test.cpp
             exact/Nef_gaussian_map_geo_test.cpp exact/Exact_refusal_test.cpp
             exact/Exact_conversion_test.cpp exact/Exact_coord_transformer_test.cpp
             PROPERTY SKIP_PRECOMPILE_HEADERS ON)
vesk_add_test(test_nodes_face_set_gl SOURCES nodes/Indexed_face_set_gl_test.cpp LABELS gl)
vesk_add_test(test_core_scene_graph_frame SOURCES core/Scene_graph_frame_test.cpp LABELS gl)
vesk_add_test(test_player_program SOURCES player/Player_program_test.cpp LABELS program OWN_DISPLAY
  COST 120)
add_dependencies(test_player_program player)
vesk_add_test(test_player_scene SOURCES player/Player_scene_test.cpp LIBS player_lib)
vesk_add_test(test_cgm_node
  SOURCES exact/Cubical_gaussian_map_geo_test.cpp exact/Gaussian_map_attribute_reader_test.cpp
  EXACT LIBS vesk_cgm_oracle)
target_compile_options(test_cgm_node PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_player_cgm_program SOURCES player/Player_cgm_program_test.cpp LABELS program
  OWN_DISPLAY COST 60)
add_dependencies(test_player_cgm_program player)
vesk_add_test(test_cgm_node_gl SOURCES exact/Cubical_gaussian_map_geo_gl_test.cpp LABELS gl
  EXACT)
target_compile_options(test_cgm_node_gl PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_nodes_coord_engine SOURCES nodes/Coord_engine_test.cpp)
vesk_add_test(test_exact_coord
  SOURCES exact/Exact_coord_test.cpp
  EXACT)
target_compile_options(test_exact_coord PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_exact_polyhedron
  SOURCES exact/Exact_polyhedron_geo_test.cpp
  EXACT LABELS gl COST 200 SHARDS 3)
target_compile_options(test_exact_polyhedron PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_interaction_sensors SOURCES interaction/Sensor_test.cpp)
vesk_add_test(test_player_sensors SOURCES player/Sensor_program_test.cpp LABELS program OWN_DISPLAY
  COST 125)
add_dependencies(test_player_sensors player)
vesk_add_test(test_interaction_navigation_gl SOURCES interaction/Navigation_gl_test.cpp LABELS gl)
vesk_add_test(test_nodes_image SOURCES nodes/Image_test.cpp)
vesk_add_test(test_nodes_texture_gl SOURCES nodes/Texture_gl_test.cpp LABELS gl
  LIBS ${CMAKE_DL_LIBS})
vesk_add_test(test_nodes_snapshot_gl SOURCES nodes/Snapshot_gl_test.cpp LABELS gl)
vesk_add_test(test_player_images_program SOURCES player/Player_image_program_test.cpp
  LABELS program OWN_DISPLAY COST 45)
add_dependencies(test_player_images_program player)
vesk_add_test(test_nodes_generated_mesh SOURCES nodes/Generated_mesh_test.cpp)
vesk_add_test(test_nodes_generated_mesh_gl SOURCES nodes/Generated_mesh_gl_test.cpp LABELS gl)
vesk_add_test(test_nodes_line_set_gl SOURCES nodes/Indexed_line_set_gl_test.cpp LABELS gl)
vesk_add_test(test_interaction_interpolators SOURCES interaction/Interpolator_test.cpp)
vesk_add_test(test_nodes_text SOURCES nodes/Text_test.cpp)
vesk_add_test(test_nodes_text_gl SOURCES nodes/Text_gl_test.cpp LABELS gl)
# CGAL's Minkowski sum of Nef polyhedra, the oracle and benchmark peer of the
# sphere Gaussian-map sums: its slow templates are compiled once, here, and
# only in the plain build (the sanitized build checks the sums against the
# hull and the cubical map alone).
vesk_add_test(test_nef_gaussian_map
  SOURCES exact/Nef_gaussian_map_test.cpp exact/Sphere_point_predicates_test.cpp
  EXACT LIBS vesk_cgm_oracle)
if(NOT VESK_SANITIZE)
  add_library(vesk_nef_oracle STATIC exact/Nef_minkowski_oracle.cpp)
  target_include_directories(vesk_nef_oracle PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(vesk_nef_oracle PUBLIC vesk CGAL::CGAL ${GMPXX_LIBRARY} ${GMP_LIBRARY})
  target_link_libraries(test_nef_gaussian_map PRIVATE vesk_nef_oracle)
  target_compile_definitions(test_nef_gaussian_map PRIVATE VESK_NEF_ORACLE)
endif()
target_compile_options(test_nef_gaussian_map PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_build_surface
  SOURCES exact/Build_surface_test.cpp
  EXACT)
target_compile_options(test_build_surface PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_exact_nodes
  SOURCES exact/Polyhedron_nodes_test.cpp exact/Triangulation_geo_test.cpp
  EXACT LABELS gl)
target_compile_options(test_exact_nodes PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
vesk_add_test(test_player_exact_program SOURCES player/Player_exact_program_test.cpp
  LABELS program OWN_DISPLAY)
add_dependencies(test_player_exact_program player)
vesk_add_test(test_nef_gaussian_map_node
  SOURCES exact/Nef_gaussian_map_geo_test.cpp
  EXACT LABELS gl)
vesk_add_test(test_zonix_program
  SOURCES zonix/Zonix_program_test.cpp
  EXACT LIBS vesk_cgm_oracle LABELS program OWN_DISPLAY COST 95)
target_compile_options(test_zonix_program PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
add_dependencies(test_zonix_program zonix)
vesk_add_test(test_zonix_view SOURCES zonix/Zonix_view_test.cpp LABELS program OWN_DISPLAY
  SHARDS 2 COST 90)
add_dependencies(test_zonix_view zonix)
# The quadric meshes against GLU: the program exports the vertex entry points
# it interposes, so that GLU's calls reach them.
vesk_add_test(test_nodes_quadric_mesh_gl SOURCES nodes/Quadric_mesh_gl_test.cpp LABELS gl
  LIBS ${CMAKE_DL_LIBS})
set_target_properties(test_nodes_quadric_mesh_gl PROPERTIES ENABLE_EXPORTS ON)
# Scenes nested up to the reader's limit, walked by drawing, picking and bounds.
vesk_add_test(test_reader_nesting SOURCES reader/Nesting_gl_test.cpp LABELS gl)
# Non-finite float coordinates meeting every exact-geometry node.
vesk_add_test(test_exact_refusal
  SOURCES exact/Exact_refusal_test.cpp
  EXACT)
target_compile_options(test_exact_refusal PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
# Every bundled sample in each program's default window: its items lie wholly
# inside every view.
vesk_add_test(test_sample_framing SOURCES player/Sample_framing_program_test.cpp
  LABELS program OWN_DISPLAY)
add_dependencies(test_sample_framing player zonix)
# The README's sample command without a display of its own, and the check of
# the picture it leaves.
vesk_add_test(test_sample_command SOURCES tools/Sample_command_program_test.cpp
  LABELS program OWN_DISPLAY)
add_dependencies(test_sample_command player)
# Rationals back to doubles where they are exactly one, at every exponent.
vesk_add_test(test_exact_conversion
  SOURCES exact/Exact_conversion_test.cpp
  EXACT)
# Whole files written over what is on disk (links, modes, full disks, size limits).
vesk_add_test(test_core_output_file SOURCES core/Output_file_test.cpp)
# Window sizes against what the GL draws into, for both programs.
vesk_add_test(test_window_size_program SOURCES interaction/Window_size_program_test.cpp
  LABELS program gl OWN_DISPLAY COST 110)
add_dependencies(test_window_size_program player zonix)
vesk_add_test(test_exact_coord_transformer
  SOURCES exact/Exact_coord_transformer_test.cpp
  EXACT)
target_compile_options(test_exact_coord_transformer PRIVATE ${VESK_CGAL_NO_VPTR_CHECK})
