#pragma once

#include <QString>

namespace quillory::dev {

// A member's watermark style, kept in the same ranges the client draws with.
struct WatermarkStyle {
    double density = 55;
    double titleSize = 22;
    double opacity = 0.24;
    double angle = -24;
    QString color = QStringLiteral("#FFFFFF");
    QString contentMode = QStringLiteral("date");
    QString contentText;

    bool operator==(const WatermarkStyle &) const = default;

    // Every value brought into its range: whole numbers for density (0–100),
    // title size (12–40) and angle (−45–45), opacity 0.05–0.70 in hundredths,
    // colour upper-cased, text trimmed to 40 characters.
    WatermarkStyle normalized() const;

    static bool isContentMode(const QString &mode);
};

} // namespace quillory::dev
