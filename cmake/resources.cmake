# The resource script compiled by llvm-rc, for the Linux build and the Windows build alike.
# llvm-rc reads any argument that starts with "/" as an option, so an absolute input path such as
# /check/... would be taken for /C; the script is named relative to its folder instead. It looks
# for included headers and for the files resources name (the generated manifest) in the /I folders.

# quorbel_compile_resources(ROOT GENERATED OUTPUT): ROOT/res/quorbel.rc to the .res image OUTPUT,
# with the version header and the manifest that CMake wrote into GENERATED.
function(quorbel_compile_resources root generated output)
    file(GLOB deps CONFIGURE_DEPENDS ${root}/res/*)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${LLVM_RC} /nologo /I ${root}/win32/include /I ${root}/res /I ${generated}
                /fo ${output} quorbel.rc
        DEPENDS ${deps} ${root}/win32/include/windows.h ${root}/win32/include/commctrl.h
                ${generated}/quorbel_version.h ${generated}/quorbel.manifest
        WORKING_DIRECTORY ${root}/res
        COMMENT "Compiling the resource script")
endfunction()
