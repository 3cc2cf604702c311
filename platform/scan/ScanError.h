#pragma once
// A failure of the scan layer: the number a window shows in its error box
// and a readable description.

#include <QString>

struct ScanError {
    // Numbers as the system's error boxes show them.
    static constexpr int InvalidArgument = 5;
    static constexpr int Overflow = 6;
    static constexpr int FileNotFound = 53;
    static constexpr int FileAccess = 75;
    static constexpr int PathNotFound = 76;
    static constexpr int InvalidPicture = 481;
    // The scanner library or device failed (no library, no device, an I/O
    // error of the device).
    static constexpr int ScannerFailure = 20700;

    int number = 0;
    QString description;

    bool isError() const { return number != 0; }
};
