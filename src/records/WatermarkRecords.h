#pragma once

#include "AccountRecords.h"

#include <QDateTime>
#include <QList>

namespace quillory {

// What the watermark's second line shows, in the order offered to members.
enum class WatermarkContentMode { None, Date, Datetime, Custom };

QString toText(WatermarkContentMode mode);
// Exact match of the text form; any other text is Date.
WatermarkContentMode contentModeFromText(const QString &text);

// The watermark style.
struct WatermarkSettings {
    double density = 55;
    double titleSize = 22;
    double opacity = 0.24;
    double angle = -24;
    QString color = QStringLiteral("#FFFFFF");
    WatermarkContentMode contentMode = WatermarkContentMode::Date;
    QString contentText;

    static WatermarkSettings defaults() { return {}; }

    // A copy with every value brought into its allowed range.
    WatermarkSettings normalized() const;
    // The second-line text at the given moment.
    QString resolvedSubtitle(const QDateTime &now) const;

    bool operator==(const WatermarkSettings &) const = default;
};

struct WatermarkNameItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool isDefault MEMBER isDefault CONSTANT)

public:
    QString id;
    QString name;
    bool isDefault = false;

    bool operator==(const WatermarkNameItem &) const = default;
};

struct WatermarkNamesResponse {
    QList<WatermarkNameItem> names;
    OptString activeId;

    bool operator==(const WatermarkNamesResponse &) const = default;
};

struct WatermarkSettingsResponse {
    std::optional<WatermarkSettings> settings;

    bool operator==(const WatermarkSettingsResponse &) const = default;
};

// Rounds to the nearest whole number, halves away from zero.
double roundHalfAway(double v);

template <>
std::optional<WatermarkSettings> readRecord<WatermarkSettings>(const QJsonValue &,
                                                               const ReadContext &);
template <>
std::optional<WatermarkNameItem> readRecord<WatermarkNameItem>(const QJsonValue &,
                                                               const ReadContext &);
template <>
std::optional<WatermarkNamesResponse> readRecord<WatermarkNamesResponse>(const QJsonValue &,
                                                                         const ReadContext &);
template <>
std::optional<WatermarkSettingsResponse> readRecord<WatermarkSettingsResponse>(const QJsonValue &,
                                                                               const ReadContext &);

void write(JsonWriter &w, const WatermarkSettings &s);
void write(JsonWriter &w, const WatermarkNameItem &n);
void write(JsonWriter &w, const WatermarkNamesResponse &r);
void write(JsonWriter &w, const WatermarkSettingsResponse &r);

} // namespace quillory
