#pragma once

#include <QString>

#include <span>

// The fixed tables from which the demo catalogue is drawn: car makes and their models,
// product brands, categories and the kinds of part sold in each.

// How a product picture is drawn.
enum class PictureShape {
    Filter, Pad, Disc, Drum, Shock, Plug, Cable, Belt, Pump, Box, Bearing, Lamp, Wiper,
    Battery, Sensor, Radiator, Joint
};

struct CarMake {
    const char* name;                 // as listed, upper case
    std::span<const char* const> models;
    std::span<const char* const> engines;
    const char* oemPattern;           // '9' digit, 'A' letter, anything else as is
};

struct ProductBrand {
    const char* name;
    const char* prefix;               // product code prefix
    unsigned rgb;                     // brand colour on the pictures
};

struct PartKind {
    int category;                     // index into categories()
    std::span<const char* const> names;
    std::span<const int> brands;      // indexes into productBrands()
    int minPrice, maxPrice;           // pesos
    bool perModel;                    // made for one car model (else universal)
    PictureShape shape;
    const char* note;                 // article note some products carry, or nullptr
};

std::span<const CarMake> carMakes();
std::span<const ProductBrand> productBrands();
std::span<const char* const> categories();
// VAT rate of a category, percent.
double categoryVat(int category);
std::span<const PartKind> partKinds();
