# The browser build of the game (./dev web): the content and the assets packed into the page's
# virtual file system at /content and /assets, the save in IndexedDB mounted by the page.
target_compile_definitions(crownline_app PRIVATE CROWNLINE_SOURCE_DIR="/")
set_target_properties(crownline-game PROPERTIES SUFFIX ".js")
target_link_options(crownline-game PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','addRunDependency','removeRunDependency','callMain']"
  "-sEXPORTED_FUNCTIONS=['_main','_free']"
  # SDL's audio calls these helpers of emscripten's own library.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/README.md")
set_property(TARGET crownline-game APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/Web.cmake)
# The libraries are built static for the browser; their packages name those targets apart.
foreach(_lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${_lib}::${_lib} AND TARGET ${_lib}::${_lib}-static)
    add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
  endif()
endforeach()
# The desktop build (GCC) keeps warnings as errors; clang here warns of some things GCC does not,
# which stay warnings.
target_compile_options(crownline_warnings INTERFACE -Wno-error -Wno-overloaded-virtual)
