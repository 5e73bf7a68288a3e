/*
 * Imitates a payment handler that takes a method name with string arguments and answers later by
 * an engine message. Call picks the method, Pay settles the scripted outcome or asks on a sheet,
 * PaymentAnswer builds the text and Send delivers it. The set of paid references links the two
 * halves: successful payments fill it and paymentQuery reads it. It does not influence a payment,
 * whose outcome comes from the script or the sheet alone.
 */
#include "plugins/molpay_handler.hpp"

#include "engine/object.hpp"
#include "plugins/android_bridge.hpp"

namespace plugins {
namespace {

struct State {
    MolPayHandler::Script script;
    std::set<std::string> paid;
    std::vector<std::string> initArguments;
    std::string initMethod;
    int nextPayment = 1;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

// Empty fields keep their place between separators, so "a", "", "b" gives "a||||b" and a reader
// can count on positions.
std::string Fields(const std::vector<std::string>& f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "||" : "") + f[i];
    return out;
}

void Send(int delayFrames, std::string text) {
    Deliver(delayFrames, [text = std::move(text)] {
        engine::SendMessage(MolPayHandler::kAnswerObject, MolPayHandler::kAnswerMethod, text);
    });
}

// The answer of a payment: name, reference, amount (empty for a PIN payment), currency, customer.
std::string PaymentAnswer(const std::string& name, PurchaseOutcome outcome, const std::string& reference,
                          const std::string& amount, const std::string& currency, const std::string& customer) {
    // Deliberately two fields instead of ten, to exercise a reader's handling of a short answer.
    if (outcome == PurchaseOutcome::Malformed) return name + "::1||00";
    if (outcome != PurchaseOutcome::Success) {
        const char* code = outcome == PurchaseOutcome::Cancel ? "12" : outcome == PurchaseOutcome::Owned ? "13" : "11";
        const char* info = outcome == PurchaseOutcome::Cancel ? "Cancelled by user"
                           : outcome == PurchaseOutcome::Owned ? "Already paid"
                                                               : "Payment declined";
        // A cancelled "pay" of R1 in USD for customer C reads "pay::0||12||Cancelled by
        // user||R1||||USD||0||||0||C".
        return name + "::" + Fields({"0", code, info, reference, "", currency, "0", "", "0", customer});
    }
    // Recorded while the answer is being built, before its delay, so a query made before the
    // message arrives already finds the payment.
    S().paid.insert(reference);
    // The first payment after a Reset is MP100001, since nextPayment starts at 1.
    const std::string paymentId = "MP" + std::to_string(100000 + S().nextPayment++);
    // A PIN payment comes in with no amount or currency, so the answer fills in "0" and "MYR" and
    // reports the credited virtual currency instead.
    const bool pin = name == "payWithOutAmount";
    return name + "::" +
           Fields({"1", "00", "Payment successful", reference, paymentId, pin ? "MYR" : currency, pin ? "0" : amount,
                   "2020-01-01 12:00:00", pin ? S().script.virtualCurrencyAmount : "0", customer});
}

void Pay(const std::string& name, const std::string& reference, const std::string& amount, const std::string& currency,
         const std::string& customer, const std::string& shown) {
    const PurchaseOutcome outcome = S().script.pay;
    if (outcome == PurchaseOutcome::Never) return;
    if (outcome == PurchaseOutcome::Ask) {
        // An empty amount is what marks a PIN payment here. The callback copies its values because
        // it runs after Pay has returned; declining maps to Cancel.
        StoreSheet::Show("MolPay", shown, amount.empty() ? "PIN" : "USD " + amount + " cents",
                         [=](bool buy) {
                             Send(S().script.delayFrames,
                                  PaymentAnswer(name, buy ? PurchaseOutcome::Success : PurchaseOutcome::Cancel, reference,
                                                amount, currency, customer));
                         });
        return;
    }
    Send(S().script.delayFrames, PaymentAnswer(name, outcome, reference, amount, currency, customer));
}

}  // namespace

void MolPayHandler::Call(const std::string& method, const std::vector<std::string>& args) {
    State& s = S();
    // The argument count is part of the match: a known name with the wrong number falls through to
    // the exception at the end, like an unknown one.
    if ((method == "init" || method == "initTest") && args.size() == 2) {
        s.log.Add(method);
        s.initMethod = method;
        s.initArguments = args;
        Send(s.script.delayFrames, method + "::" + Fields({"1", "00", "ready", "", "", "", "0", "", "0", ""}));
        return;
    }
    if (method == "pay" && args.size() == 5) {
        s.log.Add("pay " + args[0] + " " + args[1] + " " + args[2] + " " + args[3]);
        Pay("pay", args[0], args[1], args[2], args[3], args[4]);
        return;
    }
    // The customer is the second argument here but the fourth for "pay"; amount and currency are
    // passed on empty.
    if (method == "payWithOutAmount" && args.size() == 5) {
        s.log.Add("payWithOutAmount " + args[0] + " " + args[3]);
        Pay("payWithOutAmount", args[0], "", "", args[1], args[4]);
        return;
    }
    if (method == "paymentQuery" && args.size() == 1) {
        s.log.Add("paymentQuery " + args[0]);
        if (s.script.query == Outcome::Never) return;
        // Both conditions must hold, so a scripted Failure or Cancel denies even a paid reference.
        const bool ok = s.script.query == Outcome::Success && s.paid.count(args[0]);
        Send(s.script.delayFrames,
             "paymentQuery::" + Fields({ok ? "1" : "0", ok ? "00" : "11", ok ? "Payment found" : "Payment not found",
                                        args[0], "", "USD", "0", "", "0", ""}));
        return;
    }
    throw AndroidException("NoSuchMethodError: " + std::string(AndroidBridge::kMolPayHandler) + "." + method + " (" +
                           std::to_string(args.size()) + " arguments)");
}

void MolPayHandler::SetScript(Script script) { S().script = std::move(script); }
// Hands out the live script, so single settings can be changed in place without replacing the
// rest.
MolPayHandler::Script& MolPayHandler::script() { return S().script; }
void MolPayHandler::AddPaidReference(const std::string& referenceId) { S().paid.insert(referenceId); }
const std::vector<std::string>& MolPayHandler::initArguments() { return S().initArguments; }
const std::string& MolPayHandler::initMethod() { return S().initMethod; }
CallLog& MolPayHandler::log() { return S().log; }
// Also forgets paid references and restarts the payment numbering.
void MolPayHandler::Reset() { S() = State{}; }

}  // namespace plugins
