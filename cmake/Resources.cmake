# Resources: a module's resource script, compiled by orvrc at build time (docs/resource-scripts.md).

# orv_resources(target script.rc): embeds the script's resource block in the module `target`.
function(orv_resources target script)
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(script_name ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND orvrc ${script_path} --source ${output} --depfile ${output}.d
    DEPENDS orvrc ${script_path}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# orv_resource_library(target FILE <file name> SCRIPT script.rc [TEST]): a resource-only library,
# a plain file holding only the script's block, in the program directory under its own name
# (ORVICON.DLL); with TEST in the tests' module folder instead.
function(orv_resource_library target)
  cmake_parse_arguments(R "TEST" "FILE;SCRIPT" "" ${ARGN})
  get_filename_component(script_path ${R_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${ORV_PROGRAM_DIR})
  if(R_TEST)
    set(folder ${ORV_TEST_MODULE_DIR})
  endif()
  set(output ${folder}/${R_FILE})
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND orvrc ${script_path} --block ${output} --depfile ${depfile}
    DEPENDS orvrc ${script_path}
    DEPFILE ${depfile}
    COMMENT "Compiling the resource library ${R_FILE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
