#pragma once

#include <QString>

// What the backend is told about the machine: the running system and the hardware model, read
// from the system itself. Never the host name or the user's name.
class DeviceInfo
{
public:
    DeviceInfo() = delete;

    // The machine's model as its firmware names it ("ThinkPad X1 Carbon Gen 9"), or the processor
    // architecture ("x86_64") where the firmware says nothing useful.
    static QString model();
    // The system's version number ("12" on Debian 12).
    static QString systemVersion();
    // The system's full name and version ("Debian GNU/Linux 12 (bookworm)").
    static QString systemDescription();
};
