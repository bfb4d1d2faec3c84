#pragma once

// The state behind the Qt Quick tests of the watermark settings screen, whose
// names the tests set through WatermarkFixture; nothing talks to a service.
#include "UiFixture.h"

namespace quillory::test {

class WatermarkFixture : public UiFixture {
    Q_OBJECT

public:
    WatermarkFixture()
        : UiFixture("QuilloryTest", "WatermarkFixture") {
        start(u"http://127.0.0.1:9"_s);
    }

    Q_INVOKABLE void reset() {
        state->clearSession();
        state->setWatermarkSettings(WatermarkSettings::defaults());
    }
    // `count` names "名1", "名2", ...; the first is the default and the active one.
    Q_INVOKABLE void setNames(int count) {
        QList<WatermarkNameItem> names;
        for (int i = 1; i <= count; ++i)
            names.append({QString::number(i), u"名%1"_s.arg(i), i == 1});
        state->setWatermarkNames(names);
        state->setActiveWatermarkNameId(count > 0 ? OptString(u"1"_s) : std::nullopt);
    }
    Q_INVOKABLE void setActive(const QString &id) { state->setActiveWatermarkNameId(id); }
};

} // namespace quillory::test
