# The Windows build's tests run on this Linux machine under Wine: every test
# of a Windows program goes through tools/windows/wine-run.sh, made here with
# the folders of the DLLs it needs. A build for Windows on Windows, or one
# given its own emulator, is left alone.
include_guard(GLOBAL)
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING) OR CMAKE_CROSSCOMPILING_EMULATOR)
    return()
endif()
find_program(TEMPOLIX_WINE wine)
if(NOT TEMPOLIX_WINE)
    message(STATUS "wine not found: the Windows tests cannot run here")
    return()
endif()
set(tempolix_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder "${found}" DIRECTORY)
    list(APPEND tempolix_dll_folders ${folder})
endforeach()
# Wine reads the Unix file system as drive Z:.
set(TEMPOLIX_WINEPATH)
foreach(folder IN LISTS tempolix_dll_folders)
    string(REPLACE "/" "\\" folder "Z:${folder}")
    list(APPEND TEMPOLIX_WINEPATH "${folder}")
endforeach()
list(JOIN TEMPOLIX_WINEPATH ";" TEMPOLIX_WINEPATH)
set(TEMPOLIX_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
configure_file(${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
