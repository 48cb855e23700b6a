# The rig is part of velmora_core (the program's default, standard C++ only).
add_library(velmora_driver_simulated INTERFACE)
target_link_libraries(velmora_driver_simulated INTERFACE velmora_core)
