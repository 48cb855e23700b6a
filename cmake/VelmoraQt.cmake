# The Qt half: our window layer over Qt (framework/qt), the application (app/) as a library
# so the tests can build a real MainWindow, and the program itself.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

file(GLOB VELMORA_QT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/framework/qt/*.cpp
     ${PROJECT_SOURCE_DIR}/framework/qt/*.h)
add_library(velmora_qt STATIC ${VELMORA_QT_SOURCES} ${PROJECT_SOURCE_DIR}/resources/resources.qrc)
target_link_libraries(velmora_qt PUBLIC velmora_core Qt6::Widgets Qt6::PrintSupport)
target_compile_options(velmora_qt PRIVATE ${VELMORA_WARNINGS})

file(GLOB VELMORA_APP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM VELMORA_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/main.cpp)
add_library(velmora_app STATIC ${VELMORA_APP_SOURCES})
target_link_libraries(velmora_app PUBLIC velmora_core)
target_compile_options(velmora_app PRIVATE ${VELMORA_WARNINGS})

add_executable(velmora ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(velmora PRIVATE velmora_app velmora_qt)
target_compile_options(velmora PRIVATE ${VELMORA_WARNINGS})
