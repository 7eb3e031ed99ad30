# JUCE is compiled once: the sources that each module target would otherwise
# hand to every consumer are moved into one static library.

set(VESK_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_opengl juce_audio_basics juce_audio_formats
    juce_audio_processors juce_audio_devices juce_audio_utils juce_dsp)

set(VESK_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

if(WIN32)
    # Static archives are named in the order they need each other.
    set(VESK_JUCE_SYSTEM_LIBS png z jpeg FLAC vorbisenc vorbisfile vorbis ogg ssp)
    list(APPEND VESK_JUCE_DEFINITIONS FLAC__NO_DLL)
else()
    set(VESK_JUCE_SYSTEM_LIBS png jpeg FLAC vorbis vorbisenc vorbisfile ogg)
endif()

set(_vesk_juce_sources)
foreach(_module IN LISTS VESK_JUCE_MODULES)
    get_target_property(_srcs ${_module} INTERFACE_SOURCES)
    if(_srcs)
        list(APPEND _vesk_juce_sources ${_srcs})
    endif()
    set_target_properties(${_module} PROPERTIES INTERFACE_SOURCES "")
    get_target_property(_incs ${_module} INTERFACE_INCLUDE_DIRECTORIES)
    if(_incs)
        set_target_properties(${_module} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_incs}")
    endif()
endforeach()
set(VESK_JUCE_SOURCES ${_vesk_juce_sources} CACHE INTERNAL "JUCE module sources")

# vesk_juce_build(<name> [DEFINITIONS ...] [MODULES ...]) makes one compiled
# copy of JUCE, of every module or of the ones named.
function(vesk_juce_build name)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS;MODULES" ${ARGN})
    set(_modules ${VESK_JUCE_MODULES})
    set(_sources ${VESK_JUCE_SOURCES})
    if(ARG_MODULES)
        set(_modules ${ARG_MODULES})
        set(_sources)
        foreach(_module IN LISTS _modules)
            set(_own ${VESK_JUCE_SOURCES})
            list(FILTER _own INCLUDE REGEX "/${_module}/")
            list(APPEND _sources ${_own})
        endforeach()
    endif()
    add_library(${name} STATIC ${_sources})
    foreach(_module IN LISTS _modules)
        target_link_libraries(${name} PUBLIC juce::${_module})
    endforeach()
    target_compile_definitions(${name} PUBLIC ${VESK_JUCE_DEFINITIONS} ${ARG_DEFINITIONS}
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
    target_link_libraries(${name} PUBLIC ${VESK_JUCE_SYSTEM_LIBS})
    if(NOT WIN32)
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(VESK_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
        pkg_check_modules(VESK_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
        target_link_libraries(${name} PUBLIC PkgConfig::VESK_FREETYPE PkgConfig::VESK_FONTCONFIG GL dl pthread rt)
    endif()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${name} PRIVATE -w)
endfunction()

vesk_juce_build(vesk_juce)
