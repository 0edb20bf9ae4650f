# quib_version_resource(TARGET DESCRIPTION): the version resource of a Windows executable, from the
# project's version, written into the build folder and returned as the file to compile.
function(quib_version_resource target description out_file)
  set(QUIB_RC_NAME ${target})
  set(QUIB_RC_FILE_NAME ${target}.exe)
  set(QUIB_RC_DESCRIPTION ${description})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${file} @ONLY)
  set(${out_file} ${file} PARENT_SCOPE)
endfunction()
