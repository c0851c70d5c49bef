# Sounds: the effects and songs are synthesised by our own generator at build
# time into ${DUSTREACH_ASSET_DIR}/sounds, one process for the effects and one
# per song so they are made in parallel.
set(GEN_SOUNDS_SOURCES
  ${CMAKE_SOURCE_DIR}/tools/gen_sounds.cpp
  ${CMAKE_SOURCE_DIR}/tools/sound_dsp.cpp
  ${CMAKE_SOURCE_DIR}/tools/sound_effects.cpp
  ${CMAKE_SOURCE_DIR}/tools/sound_music.cpp)
add_executable(gen_sounds ${GEN_SOUNDS_SOURCES})
target_include_directories(gen_sounds PRIVATE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src/engine)
target_link_libraries(gen_sounds PRIVATE PkgConfig::SNDFILE)
target_compile_options(gen_sounds PRIVATE ${DUSTREACH_WARNINGS})
set_target_properties(gen_sounds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(SOUND_DIR ${DUSTREACH_ASSET_DIR}/sounds)
set(SOUND_EFFECT_FILES
  alienjump blockbreak blockplace craft ding drill drill2 drill3 friendlysummon hurt
  jetpack jump land lasergun medkit pickup lowbeep reward teleport)
list(TRANSFORM SOUND_EFFECT_FILES PREPEND ${SOUND_DIR}/)
list(TRANSFORM SOUND_EFFECT_FILES APPEND .wav)
add_custom_command(OUTPUT ${SOUND_EFFECT_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SOUND_DIR}
  COMMAND gen_sounds ${SOUND_DIR} effects
  DEPENDS gen_sounds
  COMMENT "Synthesising the sound effects")
set(SOUND_OUTPUTS ${SOUND_EFFECT_FILES})
foreach(song RANGE 1 5)
  add_custom_command(OUTPUT ${SOUND_DIR}/theme${song}.mp3
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SOUND_DIR}
    COMMAND gen_sounds ${SOUND_DIR} song ${song}
    DEPENDS gen_sounds
    COMMENT "Composing song ${song}")
  list(APPEND SOUND_OUTPUTS ${SOUND_DIR}/theme${song}.mp3)
endforeach()
add_custom_target(sounds DEPENDS ${SOUND_OUTPUTS})
add_dependencies(assets sounds)
# The sound tests read the generated files.
if(NOT DUSTREACH_TSAN)
  cmake_language(DEFER CALL add_dependencies dustreach_tests sounds)
endif()
