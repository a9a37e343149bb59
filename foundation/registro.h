#pragma once

#include "variant.h"

#include <QSettings>
#include <QString>

#include <cstdint>

// Single values of the current user's registry: text or 32-bit number. Backed by QSettings
// (organisation "ZQW"): the real registry on Windows; elsewhere a file readable by its owner
// only, since it may hold a reversible password. Failures are silent: a read that fails
// gives the default, a write that fails changes nothing.
namespace registro {
inline constexpr std::int32_t kCurrentUser = static_cast<std::int32_t>(0x80000001u);
inline constexpr std::int32_t kText = 1;    // REG_SZ
inline constexpr std::int32_t kNumber = 4;  // REG_DWORD
inline constexpr const char16_t* kKeyZqw = u"Software\\ZQW";
// The QSettings format the values are kept in (tests point its user path at a temporary
// folder with QSettings::setPath).
QSettings::Format settingsFormat();
// On Windows, where the values are the real registry: a key below HKEY_CURRENT_USER that
// stands for the root while it is set (tests use a throwaway key); empty for the real root.
void setWindowsTestRoot(const QString& key);
}  // namespace registro

// By `tipo`: 1 the text, `defecto` when it is empty; 4 the number, `defecto` when it is 0;
// any other type Empty.
Variant LeeRegistro(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t tipo,
                    const Variant& defecto);
// By `tipo`: 1 writes `dato` as text, 4 as a 32-bit number, any other type nothing. A `dato`
// that cannot be converted raises a KepError (13 type mismatch, 6 overflow, 94 Null).
void GrabaRegistro(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t tipo,
                   const Variant& dato);

// The workers: a missing key or value reads as "" or 0; a text stops at its first NUL; a
// number stored as text reads 0, a number read as text gives its bytes.
QString LeeRegTexto(std::int32_t raiz, const QString& clave, const QString& valor);
void GrabaRegTexto(std::int32_t raiz, const QString& clave, const QString& valor, const QString& dato);
std::int32_t LeeRegNum(std::int32_t raiz, const QString& clave, const QString& valor);
void GrabaRegNum(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t dato);
