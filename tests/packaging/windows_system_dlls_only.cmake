# Fails when a Windows executable imports a DLL that Windows does not ship itself: the programs
# must run from any folder on any Windows, with no runtime installed beside them.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump "-DEXECUTABLES=A.exe;B.exe" \
#     -P windows_system_dlls_only.cmake
cmake_minimum_required(VERSION 3.25)

set(imports)
foreach(executable IN LISTS EXECUTABLES)
  execute_process(COMMAND "${OBJDUMP}" -p "${executable}" OUTPUT_VARIABLE headers
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${executable}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" found "${headers}")
  if(NOT found)
    message(FATAL_ERROR "no imported DLL found in ${executable}; is this a Windows executable?")
  endif()
  list(APPEND imports ${found})
endforeach()

set(system_dlls
  kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comctl32 comdlg32 shlwapi ws2_32 bcrypt
  msvcrt ucrtbase)
set(foreign)
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  # The universal C runtime's API sets are part of Windows 10 and later.
  if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign ", " foreign)
  message(FATAL_ERROR "${EXECUTABLES} need DLLs that Windows does not ship: ${foreign}")
endif()
