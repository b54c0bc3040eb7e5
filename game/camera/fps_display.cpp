#include "game/camera/fps_display.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

void fpsDisplay::update() { deltaTime += (engine().time().deltaTime - deltaTime) * 0.1f; }

void fpsDisplay::onGui(eng::Gui& gui) {
    int w = gui.screenWidth(), h = gui.screenHeight();
    eng::GuiLabel label;
    label.style.align = eng::GuiStyle::Align::UpperLeft;
    label.style.fontSize = h * 2 / 20;
    label.style.color = eng::Color{1, 1, 1, 1};
    label.x = 0;
    label.y = 0;
    label.w = static_cast<float>(w);
    int rectHeight = h * 2 / 100;  // whole pixels, as the font size
    label.h = static_cast<float>(rectHeight);
    label.text = format(deltaTime);
    gui.label(label);
}

std::string fpsDisplay::format(float smoothed) {
    float ms = smoothed * 1000.0f;
    float fps = 1.0f / smoothed;  // infinity while the smoothed time is 0
    return formatFloatFixed(ms, 1) + " ms (" + formatFloatFixed(fps, 0) + " fps)";
}

std::string formatFloatFixed(float v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // A float carries about seven significant digits; rounding those digits (not the binary
    // value) is what makes 16.65f read 16.7, as a player would expect.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(v));
    bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    std::string digits;
    digits += p[0];
    digits.append(p + 2, 6);
    int exp10 = std::atoi(p + 9);  // value = 0.d1d2...d7 × 10^(exp10 + 1)
    if (v == 0) exp10 = 0;
    // Position of the decimal point within `digits` (may fall outside it).
    int point = exp10 + 1;
    int keep = point + decimals;  // digits kept before rounding
    if (keep < 0) {
        digits = "0";
        point = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        for (int i = keep - 1; up && i >= 0; --i) {
            auto& c = digits[static_cast<std::size_t>(i)];
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                up = false;
            }
        }
        if (up) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    // Lay the digits out around the point, padding with zeros on either side.
    std::string intPart, fracPart;
    for (int i = 0; i < point; ++i)
        intPart += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    for (int i = point; i < point + decimals; ++i)
        fracPart += i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}
