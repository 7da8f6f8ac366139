#include "links/link_types.h"

#include "data/link_address.h"

namespace rp {

namespace {

ObjectType link_button(Game& game, const LinkRow& row) {
  ObjectType type{.name = row.type, .image = row.type, .steady_look = true};
  if (row.trigger == LinkRow::Trigger::kNone) {
    if (row.target == LinkRow::Target::kNothing) type.on_press = [](Instance&) {};
    return type;
  }
  std::string address;
  if (row.target == LinkRow::Target::kStorePage) {
    address = store_page_address(game.settings.store_address, row.package);
  } else if (row.target == LinkRow::Target::kPrivacyPolicy) {
    address = privacy_policy_address(game.settings.maker_server_address);
  }
  const LinkRow::Click click = row.click;
  Handler action = [&game, address, click](Instance&) {
    if (click == LinkRow::Click::kBefore) game.services.mixer->play(game.click_sound(), false, 1);
    if (!address.empty()) game.services.device->open_url(address);
    if (click == LinkRow::Click::kAfter) game.services.mixer->play(game.click_sound(), false, 1);
  };
  if (row.trigger == LinkRow::Trigger::kPress) {
    type.on_press = std::move(action);
  } else {
    type.on_release = std::move(action);
  }
  return type;
}

}  // namespace

void register_link_types(TypeRegistry& types, Game& game) {
  for (const LinkRow& row : game.links) types.add(link_button(game, row));
}

}  // namespace rp
