/*
 * Words a valve position: any value other than inject reads "load".
 */
#include "instrument/injector.h"

const char* ValvePositionName(ValvePosition position) {
    return position == ValvePosition::inject ? "inject" : "load";
}
