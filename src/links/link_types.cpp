/*
 * Turns each row of the link table into an object type whose press or release can play a click and
 * open an address. Rows differ only in data, so one factory serves them all.
 */
#include "links/link_types.h"

#include "data/link_address.h"

namespace rp {

namespace {

ObjectType link_button(HandlerContext& context, const LinkRow& row) {
  ObjectType type{.name = row.type, .image = row.type, .steady_look = true};
  // A row without a trigger gets no action; if it also has no target, it gets an empty press
  // handler instead of none.
  if (row.trigger == LinkRow::Trigger::kNone) {
    if (row.target == LinkRow::Target::kNothing) type.on_press = [](Instance&) {};
    return type;
  }
  // Built once at registration and copied into the handler, so later changes to the settings do
  // not reach it. Any other target leaves it empty, and the button then only clicks, if its row
  // asks for that.
  std::string address;
  if (row.target == LinkRow::Target::kStorePage) {
    address = store_page_address(context.settings.store_address, row.package);
  } else if (row.target == LinkRow::Target::kPrivacyPolicy) {
    address = privacy_policy_address(context.settings.maker_server_address);
  }
  const LinkRow::Click click = row.click;
  Handler action = [&context, address, click](Instance&) {
    if (click == LinkRow::Click::kBefore)
      context.services.mixer->play(context.click_sound(), false, 1);
    if (!address.empty()) context.services.device->open_url(address);
    if (click == LinkRow::Click::kAfter)
      context.services.mixer->play(context.click_sound(), false, 1);
  };
  if (row.trigger == LinkRow::Trigger::kPress) {
    type.on_press = std::move(action);
  } else {
    type.on_release = std::move(action);
  }
  return type;
}

}  // namespace

void register_link_types(TypeRegistry& types, HandlerContext& context) {
  for (const LinkRow& row : context.links) types.add(link_button(context, row));
}

}  // namespace rp
