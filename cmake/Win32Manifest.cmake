# The 32-bit Torvik.exe carries the same manifest as the 64-bit one, with its own
# processor architecture. The x86 copy is made from the one source manifest, so a
# change there (DPI awareness, the common controls) reaches both builds.
set(TORVIK_MANIFEST_SOURCE ${CMAKE_SOURCE_DIR}/src/ui/resources/Torvik.manifest)
set(TORVIK_MANIFEST_X86_DIR ${CMAKE_BINARY_DIR}/manifest-x86)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TORVIK_MANIFEST_SOURCE})
file(READ ${TORVIK_MANIFEST_SOURCE} manifest)
string(REGEX MATCHALL "processorArchitecture=\"amd64\"" own_architecture "${manifest}")
list(LENGTH own_architecture count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${TORVIK_MANIFEST_SOURCE}: expected one processorArchitecture=\"amd64\", found ${count}")
endif()
string(REPLACE "processorArchitecture=\"amd64\"" "processorArchitecture=\"x86\"" manifest "${manifest}")
file(CONFIGURE OUTPUT ${TORVIK_MANIFEST_X86_DIR}/Torvik.manifest CONTENT "${manifest}" @ONLY)

# Torvik.rc names "Torvik.manifest": windres looks in the include folders in order,
# so the x86 copy's folder goes first.
target_include_directories(Torvik BEFORE PRIVATE ${TORVIK_MANIFEST_X86_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/ui/resources/Torvik.rc DIRECTORY ${CMAKE_SOURCE_DIR}/src/platform/win32
  APPEND PROPERTY OBJECT_DEPENDS ${TORVIK_MANIFEST_X86_DIR}/Torvik.manifest)
