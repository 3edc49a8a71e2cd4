# Read by cpack for each generator: an archive unpacks into a folder of its own name, a .deb from the root.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
