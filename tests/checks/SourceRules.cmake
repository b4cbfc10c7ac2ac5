# Rules of the source tree that no compiler checks; run by CTest as
#   cmake -DSOURCE_ROOT=<tree> -P SourceRules.cmake
# 1. The game root stands on top of the logic: no file of the logic but the root itself
#    includes logic/Game.h (the state they share is in logic/core/GameState.h).
# 2. The map store stands on top of the managers: no file of the logic but the store and the
#    game root includes logic/store/; the chunk stream below the managers includes nothing of
#    the logic but logic/core/ and itself.
# 3. One source of time and randomness: only base/core/SystemClock.cpp reads a system clock,
#    the local time or the system's random bytes, or sleeps.
if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "SOURCE_ROOT is not set")
endif()

set(failures "")

file(GLOB_RECURSE logic_sources RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/logic/*.h ${SOURCE_ROOT}/logic/*.cpp)
foreach(source IN LISTS logic_sources)
  if(source STREQUAL "logic/Game.cpp" OR source STREQUAL "logic/Game.h")
    continue()
  endif()
  file(STRINGS ${SOURCE_ROOT}/${source} hits REGEX "#[ \t]*include[ \t]*[<\"]logic/Game\\.h[>\"]")
  if(hits)
    string(APPEND failures "  ${source}: includes the game root logic/Game.h\n")
  endif()
endforeach()

foreach(source IN LISTS logic_sources)
  if(source MATCHES "^logic/store/" OR source STREQUAL "logic/Game.cpp" OR source STREQUAL "logic/Game.h")
    continue()
  endif()
  file(STRINGS ${SOURCE_ROOT}/${source} hits REGEX "#[ \t]*include[ \t]*[<\"]logic/store/")
  if(hits)
    string(APPEND failures "  ${source}: includes the map store logic/store/ from below it\n")
  endif()
  if(source MATCHES "^logic/stream/")
    file(STRINGS ${SOURCE_ROOT}/${source} hits REGEX "#[ \t]*include[ \t]*[<\"]logic/")
    foreach(hit IN LISTS hits)
      if(NOT hit MATCHES "logic/(core|stream)/")
        string(APPEND failures "  ${source}: the chunk stream includes a manager: ${hit}\n")
      endif()
    endforeach()
  endif()
endforeach()

set(time_pattern
    "#[ \t]*include[ \t]*<(chrono|ctime|time\\.h|sys/time\\.h|random|sys/random\\.h)>|/dev/u?random|[^A-Za-z0-9_.>]time[ \t]*\\(|localtime|gmtime|clock_gettime|gettimeofday|getrandom|random_device|sleep_for|usleep|nanosleep")
set(time_sources "")
foreach(layer base logic creatures ai engine editor)
  file(GLOB_RECURSE layer_sources RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/${layer}/*.h ${SOURCE_ROOT}/${layer}/*.cpp)
  list(APPEND time_sources ${layer_sources})
endforeach()
foreach(source IN LISTS time_sources)
  if(source STREQUAL "base/core/SystemClock.cpp")
    continue()
  endif()
  file(STRINGS ${SOURCE_ROOT}/${source} hits REGEX "${time_pattern}")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    # Comments may speak of time.
    if(hit MATCHES "^(//|\\*)")
      continue()
    endif()
    string(APPEND failures "  ${source}: reads the system's time or chance outside base/core/SystemClock: ${hit}\n")
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Source rules broken:\n${failures}")
endif()
list(LENGTH logic_sources logic_count)
list(LENGTH time_sources time_count)
message(STATUS "Source rules hold (${logic_count} logic files, ${time_count} layer files)")
