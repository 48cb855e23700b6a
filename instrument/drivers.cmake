# The program's instrument drivers, the default first: the one list a new driver is added to.
# Each is a folder of instrument/ with a driver.cmake that builds the target
# velmora_driver_FOLDER, whose code defines std::unique_ptr<InstrumentDriver> MakeDriver_FOLDER().
set(VELMORA_DRIVERS simulated usb_potentiostat methodscript)
