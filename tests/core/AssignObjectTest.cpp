/*
 * Checks double dispatch in object assignment: the target's Assign is tried first, and a type it
 * does not know goes to the base class, which gives the source's AssignTo a chance before it
 * raises an error.
 */
#include <gtest/gtest.h>

#include "core/Streams.h"

namespace vellumix {
namespace {

struct TApple : TAssignObject {
    const char* ClassName() const override { return "TApple"; }
    int Seeds = 0;
    void Assign(const TAssignObject* Source) override {
        if (auto* apple = dynamic_cast<const TApple*>(Source)) {
            Seeds = apple->Seeds;
            return;
        }
        // Without this call a pear would be ignored silently, since the base Assign is what leads
        // to TPear::AssignTo.
        TAssignObject::Assign(Source);
    }
};

struct TPear : TAssignObject {
    const char* ClassName() const override { return "TPear"; }
    int Seeds = 0;
    // A pear knows how to copy itself into an apple, the apple does not know pears.
    void AssignTo(TAssignObject* Dest) const override {
        if (auto* apple = dynamic_cast<TApple*>(Dest)) {
            apple->Seeds = Seeds;
            return;
        }
        TAssignObject::AssignTo(Dest);
    }
};

TEST(AssignObject, EitherSideOfAPairMayKnowTheOther) {
    TApple a, b;
    b.Seeds = 5;
    a.Assign(&b);
    EXPECT_EQ(a.Seeds, 5);

    TPear pear;
    pear.Seeds = 9;
    a.Assign(&pear);
    EXPECT_EQ(a.Seeds, 9);
}

TEST(AssignObject, UnknownPairFailsNamingSourceThenTarget) {
    TApple apple;
    TPear pear;
    try {
        // TPear has no Assign and TApple no AssignTo, so both base versions run and the error is
        // raised.
        pear.Assign(&apple);
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot assign TApple to TPear");
    }
}

}  // namespace
}  // namespace vellumix
