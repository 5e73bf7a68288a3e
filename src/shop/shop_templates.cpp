/*
 * Gathers the registration of the shop's templates in one call, rows first and then the screens,
 * so an opener does not have to know which template belongs to which screen.
 */
#include "shop/shop_templates.hpp"

#include "shop/popup_shop_detail.hpp"
#include "shop/popup_ball_shop.hpp"
#include "shop/popup_gacha.hpp"
#include "shop/popup_inven.hpp"
#include "shop/popup_inven_detail.hpp"
#include "shop/popup_money.hpp"
#include "shop/popup_shop.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_layout.hpp"

namespace shop {

void RegisterTemplates() {
    layout::RegisterRowTemplates();
    RegisterShopLiteTemplate();
    RegisterShopDetailTemplate();
    RegisterShopTemplate();
    RegisterInvenTemplates();
    RegisterInvenDetailTemplate();
    RegisterMoneyTemplates();
    RegisterGachaTemplates();
    RegisterBallShopTemplates();
}

}  // namespace shop
