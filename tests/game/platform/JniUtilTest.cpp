/*
 * Checks that JniUtil turns its static calls into the right Java calls and cleans up after them.
 * The fixture declares the host class and its methods on a FakeJava and installs it; each test
 * then calls JniUtil and reads the machine's log, reference count and exception state. The payment
 * flag and the list of finished payments are static, so they are reset around the tests. The last
 * test builds its own incomplete machines in nested scopes, each unhooked before the next step
 * begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeJava.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"

namespace {

/// A host that has every method the bridge calls.
class JniUtilTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A flag left true by an earlier test would hold back the next payment call.
        JniUtil::s_bPaymentOngoing = false;
        java_.addClass("com/quenbrook/marvolt/AppActivity");
        for (const auto& [name, signature] : kMethods) java_.addMethod(name, signature);
        java_.install();
    }
    void TearDown() override {
        JniUtil::s_bPaymentOngoing = false;
        ShopLayer::s_paymentsDone.clear();
    }

    // Names and signatures must both match what the bridge looks up, or the look-up fails and the
    // call is skipped. The version is asked for under the name getAppVersion2.
    static inline const std::vector<std::pair<std::string, std::string>> kMethods = {
        {"payment", "(I)V"},
        {"broadcastStamina", "(I)V"},
        {"rateGame", "()V"},
        {"feedback", "()V"},
        {"share", "()V"},
        {"awardClaimed", "(I)V"},
        {"getAppVersion2", "()Ljava/lang/String;"},
        {"showPromotion", "()V"},
        {"showOfferwall", "()V"},
        {"playVideo", "()V"},
        {"checkVideo", "()V"},
        {"eventLog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    };
    // A new fixture object is made for each test, so the log starts empty, and destroying it takes
    // the virtual machine away from the engine.
    FakeJava java_;
};

TEST_F(JniUtilTest, EachCallReachesItsHostMethodWithItsArguments) {
    JniUtil::payment(3);
    JniUtil::broadcastStamina(900000);
    JniUtil::rateGame();
    JniUtil::feedback();
    JniUtil::share();
    JniUtil::awardClaimed(5);
    JniUtil::showPromotion();
    JniUtil::showOfferwall();
    JniUtil::playVideo();
    JniUtil::checkVideo();
    JniUtil::eventLog("CAMPAIGN_C1_2", "DIFFICULTY", "normal");
    // Comparing the whole list also catches a call that is missing, repeated or out of order.
    EXPECT_EQ(java_.calls, (std::vector<std::string>{
                               "payment (I)V 3",
                               "broadcastStamina (I)V 900000",
                               "rateGame ()V",
                               "feedback ()V",
                               "share ()V",
                               "awardClaimed (I)V 5",
                               "showPromotion ()V",
                               "showOfferwall ()V",
                               "playVideo ()V",
                               "checkVideo ()V",
                               "eventLog (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V "
                               "\"CAMPAIGN_C1_2\" \"DIFFICULTY\" \"normal\"",
                           }));
    // The count covers the class looked up for the calls as well as the three strings passed by
    // eventLog.
    EXPECT_EQ(java_.liveLocalRefs(), 0) << "a class or string reference was left behind";
}

TEST_F(JniUtilTest, TheVersionIsCopiedAndTheJavaStringReleased) {
    java_.returnString("getAppVersion2", "1.3.0");
    EXPECT_EQ(JniUtil::getAppVersion(), "1.3.0");
    EXPECT_EQ(java_.heldChars, 0);
    EXPECT_EQ(java_.liveLocalRefs(), 0);
    // An empty text that was set still yields a real string reference, unlike a method with no
    // text set, which yields null.
    java_.returnString("getAppVersion2", "");
    EXPECT_EQ(JniUtil::getAppVersion(), "");
}

TEST_F(JniUtilTest, AVersionMethodThatGivesNothingGivesTheEmptyText) {
    // No text was set, so the Java method returns a null string; the log below shows that it was
    // called all the same.
    EXPECT_EQ(JniUtil::getAppVersion(), "");
    EXPECT_EQ(java_.calls.size(), 1u);
}

TEST_F(JniUtilTest, AnExceptionThrownByTheHostIsClearedAfterTheCall) {
    java_.throwFrom("share");
    JniUtil::share();
    EXPECT_FALSE(java_.exceptionPending());
    java_.throwFrom("getAppVersion2");
    // The machine returns this string although the exception is pending, so the reference has to
    // be released on the failing path too.
    java_.returnString("getAppVersion2", "2");
    (void)JniUtil::getAppVersion();
    EXPECT_FALSE(java_.exceptionPending());
    EXPECT_EQ(java_.liveLocalRefs(), 0);
}

TEST_F(JniUtilTest, ASecondPurchaseWaitsForTheHostsReport) {
    JniUtil::payment(4);
    // The first purchase is still open, so this one is dropped, not queued: only the payment of 4
    // appears in the log.
    JniUtil::payment(5);
    EXPECT_EQ(java_.calls, (std::vector<std::string>{"payment (I)V 4"}));
    EXPECT_TRUE(JniUtil::s_bPaymentOngoing);

    JniUtil::onAddPayment(-1);  // cancelled: only the flag falls
    EXPECT_FALSE(JniUtil::s_bPaymentOngoing);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    JniUtil::payment(5);
    // The recorded item is the 3 from the host's report, not the 5 that was requested.
    JniUtil::onAddPayment(3);
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);
    EXPECT_FALSE(JniUtil::s_bPaymentOngoing);
    EXPECT_EQ(java_.calls.back(), "payment (I)V 5");
}

TEST(JniUtilHostlessTest, AMissingClassOrMethodIsSkippedQuietly) {
    JniUtil::s_bPaymentOngoing = false;
    {
        // No class is declared, so the look-up itself fails and leaves an exception that the
        // bridge has to clear.
        FakeJava noClass;
        noClass.install();
        JniUtil::rateGame();
        EXPECT_EQ(JniUtil::getAppVersion(), "");
        EXPECT_TRUE(noClass.calls.empty());
        EXPECT_FALSE(noClass.exceptionPending());
    }
    {
        FakeJava noMethods;
        noMethods.addClass("com/quenbrook/marvolt/AppActivity");
        noMethods.addMethod("share", "(I)V");  // a wrong signature does not match
        noMethods.install();
        JniUtil::share();
        JniUtil::eventLog("ARENA", "ISVICTOR", "TRUE");
        EXPECT_EQ(JniUtil::getAppVersion(), "");
        EXPECT_TRUE(noMethods.calls.empty());
        EXPECT_FALSE(noMethods.exceptionPending());
        // Here the class is found and only the methods are missing, so the class reference has to
        // be deleted on that early way out.
        EXPECT_EQ(noMethods.liveLocalRefs(), 0);
        // The flag was set before the look-up: without the method no later request goes out.
        JniUtil::payment(1);
        EXPECT_TRUE(JniUtil::s_bPaymentOngoing);
    }
    // The block above left the flag true, and both machines are destroyed by now, the last one
    // having set the engine's virtual machine to null.
    JniUtil::s_bPaymentOngoing = false;
    // Without a virtual machine every call does nothing.
    JniUtil::checkVideo();
    EXPECT_EQ(JniUtil::getAppVersion(), "");
}

}  // namespace
