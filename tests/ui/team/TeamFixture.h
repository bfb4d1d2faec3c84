#pragma once

// The state behind the Qt Quick tests of the team screen and its badges,
// whose team the tests set through the TeamFixture singleton. The client
// points at a closed port: an action starts, fails at once and ends.
#include "UiFixture.h"
#include "records/TeamRecords.h"

#include <QJsonValue>
#include <QVariantMap>

namespace quillory::test {

class TeamFixture : public UiFixture {
    Q_OBJECT

public:
    TeamFixture()
        : UiFixture("QuilloryTest", "TeamFixture") {
        start(u"http://127.0.0.1:9"_s);
    }

    // Signed in (with a token the closed port never sees) and no team.
    Q_INVOKABLE void reset() {
        state->clearSession();
        state->setToken(u"token"_s);
    }
    Q_INVOKABLE void signOut() { state->clearSession(); }
    // The team as the service would send it.
    Q_INVOKABLE void setTeam(const QVariantMap &team) {
        const QJsonValue json = QJsonValue::fromVariant(team);
        state->setTeam(readRecord<TeamInfo>(json).value_or(TeamInfo::empty()));
    }
    Q_INVOKABLE QString toast() const { return state->toastMessage().value_or(QString()); }
};

} // namespace quillory::test
