# Release hardening for every target of an optimised release-type build:
# position-independent executables, full RELRO (the GOT read-only after
# start-up, all symbols bound at load; on Windows the PE counterparts),
# stack canaries, fortified libc calls and the standard library's own
# precondition checks. Sanitizer and fuzz
# builds are left alone: they bring their own checks, and _FORTIFY_SOURCE
# needs the optimiser that Debug lacks.
#
# TEMPOLIX_HARDENED tells the rest of the build whether the flags apply, so
# that the check of the built program registers only where it can pass.
set(_tempolix_release_configs Release RelWithDebInfo MinSizeRel)
get_property(_tempolix_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)

if(TEMPOLIX_SANITIZE OR TEMPOLIX_FUZZ)
    set(TEMPOLIX_HARDENED OFF)
else()
    if(_tempolix_multi_config)
        set(TEMPOLIX_HARDENED ON)
    elseif(CMAKE_BUILD_TYPE IN_LIST _tempolix_release_configs)
        set(TEMPOLIX_HARDENED ON)
    else()
        set(TEMPOLIX_HARDENED OFF)
    endif()

    # The generator expressions keep a multi-config generator's Debug plain too.
    set(_tempolix_release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(
        "$<${_tempolix_release}:-fstack-protector-strong>"
        # Some toolchains define it already, with another level.
        "$<${_tempolix_release}:-U_FORTIFY_SOURCE>"
        "$<${_tempolix_release}:-D_FORTIFY_SOURCE=2>"
        "$<${_tempolix_release}:-D_GLIBCXX_ASSERTIONS>"
    )
    if(WIN32)
        # A PE program has no GOT to make read-only; its counterparts are a
        # movable image (ASLR, with 64-bit addresses) and data that cannot
        # run (DEP). The stack canaries and fortified calls come from libssp.
        add_link_options("$<${_tempolix_release}:LINKER:--dynamicbase,--nxcompat,--high-entropy-va>"
                         "$<${_tempolix_release}:-fstack-protector-strong>")
    else()
        add_link_options("$<${_tempolix_release}:LINKER:-z,relro,-z,now>")
    endif()
endif()
