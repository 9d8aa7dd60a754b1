#pragma once

#include <string>
#include <vector>

// The keys of the settings file that a load reads, in the order a save
// writes them (PolygonOpasity, Examine and ShrinkFast are written only).
std::vector<std::string> SettingsFileReadKeys();
