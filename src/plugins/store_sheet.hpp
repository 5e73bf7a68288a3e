#pragma once
// The vendors' purchase sheet as the desktop stand-ins show it: the product, its price, Buy and
// Cancel. The billing, MolPay and ONE store stand-ins open it when their script says Ask (the
// default in a window), so a person decides what the store answers.
#include <functional>
#include <string>

namespace plugins {

// How a scripted purchase or payment ends at the vendor.
enum class PurchaseOutcome {
    Success,    // paid
    Cancel,     // the player closed the sheet
    Failure,    // the vendor refused the payment
    Owned,      // the vendor says the product is owned already
    Malformed,  // an answer that does not read
    Never,      // no answer at all
    Ask,        // the sheet decides: Buy is Success, Cancel is Cancel
};

// Ask when a window is open, Success otherwise (headless runs and tests).
PurchaseOutcome DefaultPurchaseOutcome();

class StoreSheet {
public:
    // Opens the sheet over everything; onAnswer(true) after Buy, (false) after Cancel. A sheet
    // already open is answered Cancel first. Without a running engine nothing opens and
    // nothing is answered.
    static void Show(const std::string& vendor, const std::string& product, const std::string& price,
                     std::function<void(bool buy)> onAnswer);
    static bool IsShown();
    // The sheet's texts, for tests: vendor, product and price.
    static std::string ShownText();
    // Presses Buy or Cancel as a person would (tests and scripted runs).
    static void Press(bool buy);
};

}  // namespace plugins
