# qxpcd_viewer(target FILE name [ATOM_FORMS]): the photo CD viewer built from this folder's
# sources; with ATOM_FORMS the form for later Windows versions (rectangles and names as global
# atoms, the scaling and cropping commands, its own title).
set(QXPCD_VIEWER_DIR ${CMAKE_CURRENT_LIST_DIR})

function(qxpcd_viewer target)
  cmake_parse_arguments(V "ATOM_FORMS" "FILE" "" ${ARGN})
  set(art ${CMAKE_CURRENT_BINARY_DIR}/${target}_art)
  add_custom_command(
    OUTPUT ${art}/pcdicon.bmp ${art}/qxpcd16.rc ${art}/viewer_ids.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art}
    COMMAND pcdicon ${art}/pcdicon.bmp
    COMMAND ${CMAKE_COMMAND} -E copy ${QXPCD_VIEWER_DIR}/qxpcd16.rc ${QXPCD_VIEWER_DIR}/viewer_ids.h ${art}
    DEPENDS pcdicon ${QXPCD_VIEWER_DIR}/qxpcd16.rc ${QXPCD_VIEWER_DIR}/viewer_ids.h
    COMMENT "Drawing the photo CD viewer's icon"
    VERBATIM)
  add_custom_target(${target}_art DEPENDS ${art}/pcdicon.bmp ${art}/qxpcd16.rc)
  orv_module(${target} FILE ${V_FILE}
    SOURCES ${QXPCD_VIEWER_DIR}/viewer.cpp ${QXPCD_VIEWER_DIR}/library.cpp ${QXPCD_VIEWER_DIR}/placement.cpp
            ${QXPCD_VIEWER_DIR}/paint.cpp ${QXPCD_VIEWER_DIR}/lookup_table.cpp
            ${QXPCD_VIEWER_DIR}/lookup_file.cpp)
  orv_resources(${target} ${art}/qxpcd16.rc)
  add_dependencies(${target} ${target}_art)
  target_link_libraries(${target} PRIVATE user gdi ORVCFG)
  if(V_ATOM_FORMS)
    target_compile_definitions(${target} PRIVATE QXPCD_ATOM_FORMS)
  endif()
endfunction()
