// A DamageReceiver's health: hits by number and by record, the deaths they cause (exactly 0
// dies again, below 0 takes nothing), the game's death reaction and listeners, the plain death
// without one, and the full health of a target shown again.
#include <string>
#include <vector>

#include "WeaponsFixture.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine::test {
namespace {

// Hears the "OnDead" message on a target's object, and in which order the death went.
class DeathWatcher : public Component {
public:
    static inline std::vector<std::string>* order = nullptr;
    int heard = 0;
    void OnDead() {
        ++heard;
        if (order) order->push_back("OnDead");
    }
};
REFLECT(DeathWatcher, FIELD(heard), OPERATION(OnDead))

class DamageReceiverTest : public WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        TypeRegistry::instance().add<DeathWatcher>();
    }
};

struct HitsCase {
    const char* name;
    int hpBefore;
    std::vector<int> hits;
    int hpAfter;
    int deaths;
};

TEST_F(DamageReceiverTest, HitsLowerTheHitPointsAndKillAtZeroOrBelow) {
    const HitsCase cases[] = {
        {"one light hit", 10, {4}, 6, 0},
        {"hit to exactly 0", 10, {10}, 0, 1},
        {"hit past 0", 10, {7, 7}, -4, 1},
        {"at exactly 0 a hit kills again", 0, {1}, -1, 1},
        {"at exactly 0 a hit of 0 kills again", 0, {0}, 0, 1},
        {"below 0 nothing is taken", -1, {5, 5}, -1, 0},
        {"each hit down to 0 and past it: two deaths", 10, {10, 3, 3}, -3, 2},
    };
    int reactions = 0;
    DamageReceiver::deathBehaviour = [&](DamageReceiver&) { ++reactions; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        range(R"("kind": "Ray")");
        reactions = 0;
        target().HP = c.hpBefore;
        for (int hit : c.hits) target().ApplyDamage(hit);
        EXPECT_EQ(target().HP, c.hpAfter);
        EXPECT_EQ(target().deaths(), c.deaths);
        EXPECT_EQ(reactions, c.deaths);
    }
}

TEST_F(DamageReceiverTest, AHitRecordNamesItsAttackerUnlessItIsIgnored) {
    range(R"("kind": "Ray")");
    DamageInfo hit;
    hit.Damage = 3;
    hit.Owner = Ref<GameObject>(sharedOf(object("Shooter")));
    target().ApplyDamage(hit);
    EXPECT_EQ(target().HP, 7);
    EXPECT_EQ(target().LatestHit.get(), &object("Shooter"));
    // Below 0 the record is ignored whole: the last attacker stays.
    target().HP = -1;
    hit.Owner = Ref<GameObject>(sharedOf(object("Ground")));
    target().ApplyDamage(hit);
    EXPECT_EQ(target().HP, -1);
    EXPECT_EQ(target().LatestHit.get(), &object("Shooter"));
}

TEST_F(DamageReceiverTest, WithoutTheGamesReactionADeathLogsAndHidesTheTarget) {
    range(R"("kind": "Ray")");
    std::vector<int> heard;
    target().onDeath.push_back([&](DamageReceiver& r) { heard.push_back(r.HP); });
    target().ApplyDamage(12);
    EXPECT_TRUE(target().is_dead);
    EXPECT_FALSE(object("Target").activeSelf());
    EXPECT_TRUE(logged("destroy object"));
    EXPECT_EQ(heard, std::vector<int>{-2});
    // Nothing on the target hears "OnDead": no complaint.
    for (const auto& l : log::captured()) EXPECT_EQ(l.level, log::Level::Info) << l.text;
}

TEST_F(DamageReceiverTest, ADeathRunsTheReactionThenTheListenersThenSaysOnDead) {
    range(R"("kind": "Ray")");
    std::vector<std::string> order;
    DeathWatcher::order = &order;
    auto* watcher = object("Target").addComponent<DeathWatcher>();
    watcher->setEnabled(false);  // a message reaches disabled components too
    DamageReceiver::deathBehaviour = [&](DamageReceiver&) { order.push_back("reaction"); };
    target().onDeath.push_back([&](DamageReceiver&) { order.push_back("listener"); });
    target().ApplyDamage(10);
    target().ApplyDamage(1);  // exactly 0: dies again
    DeathWatcher::order = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"reaction", "listener", "OnDead", "reaction", "listener", "OnDead"}));
    EXPECT_EQ(watcher->heard, 2);
}

TEST_F(DamageReceiverTest, ATargetShownAgainStandsWholeWithFullHealth) {
    range(R"("kind": "Ray")");
    DamageReceiver::deathBehaviour = [](DamageReceiver& r) {
        // The look the game gives a destroyed target: its intact part hidden, thrown loose.
        r.gameObject().child(0)->setActive(false);
        r.getComponent<Rigidbody>()->isKinematic = false;
        r.gameObject().setActive(false);
    };
    frames(2);
    ASSERT_TRUE(component<Rigidbody>("Target").isKinematic);
    target().ApplyDamage(15);
    EXPECT_FALSE(object("Target").activeSelf());
    object("Target").setActive(true);
    EXPECT_EQ(target().HP, DamageReceiver::kFullHealth);
    EXPECT_TRUE(object("Target/Look").activeSelf());
    EXPECT_TRUE(component<Rigidbody>("Target").isKinematic);
    // Shootable again.
    target().ApplyDamage(4);
    EXPECT_EQ(target().HP, 6);
}

TEST_F(DamageReceiverTest, TheObjectPoolOnTheTargetIsFoundOnWakeUp) {
    load(R"([{"name": "Pooled", "components": [{"type": "ObjectPool"}, {"type": "DamageReceiver"}]},
             {"name": "Single", "components": [{"type": "DamageReceiver"}]}])");
    EXPECT_NE(component<DamageReceiver>("Pooled").objPool.get(), nullptr);
    EXPECT_EQ(component<DamageReceiver>("Single").objPool.get(), nullptr);
}

}  // namespace
}  // namespace engine::test
