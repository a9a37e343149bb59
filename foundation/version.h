#pragma once

// The program's own version, written in the error log and the main window's title.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 3;
