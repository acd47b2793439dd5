cmake_minimum_required(VERSION 3.25)
# Fails unless EXE is a console program whose imports are all on the allow-list of DLLs that
# every Windows x86-64 installation has. Run with -DOBJDUMP=... -DEXE=...
set(allowed advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 opengl32 shell32 user32
            winmm ws2_32)

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
set(imports "")
foreach(line ${lines})
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.dll" "\\1" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" name)
  list(APPEND imports ${name})
endforeach()
message(STATUS "imports: ${imports}")
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${EXE}")
endif()
foreach(name ${imports})
  if(NOT name IN_LIST allowed)
    message(FATAL_ERROR "${EXE} imports ${name}.dll, which is not one of Windows' own DLLs")
  endif()
endforeach()

if(NOT dump MATCHES "Subsystem[ \t]+00000003")
  message(FATAL_ERROR "${EXE} is not a console (CUI) program")
endif()
