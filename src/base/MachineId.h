#pragma once
// Machine identifier and GUIDs.
//
// The identifier is a 16-character text derived from the first network
// adapter's hardware address; a fresh GUID stands in when no adapter can be
// read, so such machines get a new identifier at every start.

#include <cstdint>
#include <functional>

#include "base/TString.h"

// Fills a new random GUID as four words (its 16 bytes in memory order).
void CreateGuid(uint32_t out[4]);

// Gives the first adapter's 6-byte hardware address; false when none.
using TAdapterSource = std::function<bool(uint8_t address[6])>;

// Reads adapters from a sysfs net folder ("/sys/class/net"): loopback and
// address-less interfaces are skipped, adapters backed by a device come
// before virtual ones, each group in name order.
bool ReadFirstAdapterAddress(const char* netFolder, uint8_t address[6]);

// The identifier from the system's adapters.
TString GetMachineId();
// The identifier from the given adapter source (tests).
TString GetMachineId(const TAdapterSource& source);
