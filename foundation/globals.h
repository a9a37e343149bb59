#pragma once

#include <QString>

// Process-wide values every layer shares (set by start-up, read everywhere).
inline QString CadenaConexion;   // connection string of the main database
inline QString CadenaConexion2;  // optional second database; nothing assigns it
inline QString NombreEquipo;     // this computer's name (workstation id, cart identity)
inline bool ModoSQL = false;     // date literals as 'yyyymmdd' (else #mm/dd/yyyy#)
inline bool ModoDebug = false;   // when set, error traps are not installed
inline QString SQLcmd;           // the shared statement buffer
