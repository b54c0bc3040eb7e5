/*
 * Looks up a model's price by its position in a fixed table, so the order of the rows is the model
 * numbering.
 */
#include "game/garage/car_prices.h"

namespace garage {

namespace {
constexpr CarPrice kPrices[] = {
    {"3000", 3000, 1.5f}, {"4500", 4500, 3},    {"6000", 6000, 3},   {"7500", 7500, 3},
    {"9000", 9000, 3},    {"10500", 10500, 3},  {"12000", 12000, 3}, {"13500", 13500, 3},
    {"15000", 15000, 3},  {"16500", 16500, 3},  {"18000", 18000, 3}, {" 18000", 20000, 3},
    {" 19500", 23000, 3}, {" 21000", 25000, 3}, {"22500", 27500, 3}, {"24000", 29500, 3},
    {"30000", 30000, 3},  {"33500", 33500, 3},  {"35000", 35000, 3}, {"38000", 38000, 3},
    {"40000", 40000, 3},  {"42500", 42500, 3},  {"45000", 45000, 3}, {"48500", 48500, 3},
    {"50000", 50000, 3},
};
constexpr int kSold = sizeof(kPrices) / sizeof(kPrices[0]);
}  // namespace

std::optional<CarPrice> carPrice(int model) {
    // Model 12 reads kPrices[11], labelled " 18000" and charged 20000; 0, negatives and numbers
    // past the last row give nothing.
    if (model < 1 || model > kSold) return std::nullopt;
    return kPrices[model - 1];
}

}  // namespace garage
