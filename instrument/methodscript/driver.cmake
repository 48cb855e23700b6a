# The MethodSCRIPT potentiostat on Qt Core and Qt Serial Port (not Widgets).
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
file(GLOB methodscript_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_driver_methodscript STATIC ${methodscript_sources})
target_link_libraries(velmora_driver_methodscript PUBLIC velmora_core Qt6::Core Qt6::SerialPort)
target_compile_options(velmora_driver_methodscript PRIVATE ${VELMORA_WARNINGS})
