# The browser build (emscripten): the libraries come from the third-party folder that
# tools/web/build-third-party.sh fills, under the same target names the desktop build finds.
set(CITYDRIVE_WEB_PREFIX "${CMAKE_BINARY_DIR}/third_party/prefix" CACHE PATH "Third-party libraries built for the browser")
set(WEB_INC "${CITYDRIVE_WEB_PREFIX}/include")
set(WEB_LIB "${CITYDRIVE_WEB_PREFIX}/lib")
if(NOT EXISTS "${WEB_INC}/nlohmann")
  message(FATAL_ERROR "no third-party libraries in ${CITYDRIVE_WEB_PREFIX}: run tools/web/build-third-party.sh")
endif()

# Exceptions are on in the game's code (scene loading reports through them).
add_compile_options(-fexceptions)
# The presenter draws with OpenGL ES 3.0 (WebGL 2) and its shader dialect.
add_compile_definitions(CITYDRIVE_GLES)
add_link_options(-fexceptions)

function(web_interface name)
  cmake_parse_arguments(W "NOT_SYSTEM" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
    if(NOT W_NOT_SYSTEM)
      set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${W_INCLUDES}")
    endif()
  endif()
  if(W_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}")
  endif()
  if(W_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
  if(W_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
  endif()
endfunction()

web_interface(Threads::Threads)
web_interface(SQLite::SQLite3 INCLUDES "${WEB_INC}" LIBS "${WEB_LIB}/libsqlite3.a")
web_interface(nlohmann_json::nlohmann_json INCLUDES "${WEB_INC}")
# spdlog and fmt header-only: no compiled library in the page.
web_interface(spdlog::spdlog INCLUDES "${WEB_INC}" DEFINES "FMT_HEADER_ONLY;SPDLOG_FMT_EXTERNAL")
web_interface(glm::glm INCLUDES "${WEB_INC}")
# Searched before emscripten's own (older) SDL headers in its system folders.
web_interface(PkgConfig::SDL2 NOT_SYSTEM INCLUDES "${WEB_INC}/SDL2" LIBS "${WEB_LIB}/libSDL2.a")
# WebGL 2 through the GLES 3 headers; no loader.
web_interface(PkgConfig::EPOXY OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sFULL_ES3=1")
web_interface(PkgConfig::OPENAL LIBS "-lopenal")
web_interface(PkgConfig::IMGUI INCLUDES "${WEB_INC}" LIBS "${WEB_LIB}/libimgui.a")
web_interface(PkgConfig::STB INCLUDES "${WEB_INC};${WEB_INC}/stb" LIBS "${WEB_LIB}/libstb.a")
set(BULLET_INCLUDE_DIRS "${WEB_INC}/bullet")
set(BULLET_LIBRARIES "${WEB_LIB}/libBulletDynamics.a;${WEB_LIB}/libBulletCollision.a;${WEB_LIB}/libLinearMath.a")
set(TWEENY_INCLUDE_DIR "${WEB_INC}" CACHE PATH "" FORCE)
set(CITYDRIVE_TESTS OFF CACHE BOOL "" FORCE)
set(CITYDRIVE_BENCH OFF CACHE BOOL "" FORCE)
