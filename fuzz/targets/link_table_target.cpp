// data/links.json: the outbound link buttons.
#include <set>

#include "data/link_table.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"

namespace rp::fuzz {

int link_table_one_input(const std::uint8_t* data, std::size_t size) {
  const auto file = write_scratch_file("links.json", as_text(data, size));
  accept_or_reject([&] {
    const std::vector<LinkRow> rows = load_link_table(file);
    std::set<std::string> types;
    for (const LinkRow& row : rows) {
      // insert returns false in second when the type is already in the set, so the second row with
      // the same type fails.
      expect(types.insert(row.type).second, "accepted the type " + row.type + " twice");
      // Rows with another target have no package id checked.
      if (row.target == LinkRow::Target::kStorePage) {
        expect(valid_package_id(row.package), "accepted the package id " + row.package);
      }
    }
  });
  return 0;
}

}  // namespace rp::fuzz
