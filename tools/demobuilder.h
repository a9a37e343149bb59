#pragma once

#include <QString>

// The demo customer named in the README.
namespace demologin {
inline constexpr char kCuit[] = "30712345671";
inline constexpr char kPassword[] = "demo";
inline constexpr char kClie[] = "    1001";
inline constexpr char kName[] = "Taller Norte S.R.L.";
}  // namespace demologin

struct DemoOptions {
    int products = 3000;
    int maxPictures = 2500;  // about two products in three get a picture, at most this many
};

// Creates the demo databases ZQW.db and ZQW_VORN.db in a folder from the schema in db/ and
// fills them with a vehicle-parts catalogue, customers, notes, mail settings and an order
// history. The same options always give the same data.
class DemoBuilder {
public:
    static constexpr const char* kMainFile = "ZQW.db";
    static constexpr const char* kVornFile = "ZQW_VORN.db";

    explicit DemoBuilder(DemoOptions options = {}) : options_(options) {}

    // Replaces both files in folder (created when missing). False on failure; see errorString.
    bool build(const QString& folder);
    QString errorString() const { return error_; }

    // The schema files' text.
    static const char* mainSchema();
    static const char* vornSchema();

private:
    DemoOptions options_;
    QString error_;
};

// Writes the program's configuration file pointing at a demo folder in every section.
bool writeDemoConfig(const QString& iniPath, const QString& folder, QString* error);
