#pragma once
// Stand-in for the maker's Android payment handler com.morvane.tarkel.mol.points.MolPayHandler,
// reached through AndroidBridge::CallStatic. It answers by an engine message to "_MolPay"
// "OnEvent" with the text name + "::" + ten fields joined by "||".
#include <set>
#include <string>
#include <vector>

#include "plugins/script.hpp"
#include "plugins/store_sheet.hpp"

namespace plugins {

class MolPayHandler {
public:
    static constexpr const char* kAnswerObject = "_MolPay";
    static constexpr const char* kAnswerMethod = "OnEvent";

    // The static methods "init", "initTest", "pay", "payWithOutAmount", "paymentQuery"; any
    // other throws AndroidException. Called by AndroidBridge::CallStatic.
    static void Call(const std::string& method, const std::vector<std::string>& args);

    struct Script {
        PurchaseOutcome pay = DefaultPurchaseOutcome();  // "pay" and "payWithOutAmount"
        // Success: a query of a paid reference succeeds, of any other fails; Failure: every
        // query fails; Never: no answer.
        Outcome query = Outcome::Success;
        std::string virtualCurrencyAmount = "100";  // field 8 of a PIN payment's answer
        int delayFrames = 1;
    };
    static void SetScript(Script script);
    static Script& script();
    // References a later query finds paid (payments made here are added on their own).
    static void AddPaidReference(const std::string& referenceId);
    // The arguments of the last "init"/"initTest": kept apart from the call log, which never
    // holds the secret key.
    static const std::vector<std::string>& initArguments();
    static const std::string& initMethod();
    // "pay <reference> <amount> <currency> <customer>", "payWithOutAmount <reference> <rate>",
    // "paymentQuery <reference>"; start-up calls appear as "init" or "initTest" alone.
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins
