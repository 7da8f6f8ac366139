/*
 * Turns the text of a reply script into ScriptedReply records, one line at a time.
 * parse_reply_script cuts off a line, skips it if it is blank or a comment, and otherwise hands it
 * to parse_line, which eats words from the front of a string_view until the body is left for
 * unescape. These helpers say just what is wrong; the outer loop adds the name and line number,
 * and the first malformed line ends the parse.
 */
#include "platform/scripted/reply_script.h"

#include <charconv>
#include <string_view>

namespace rp {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(std::string_view* text) {
  while (!text->empty() && is_blank(text->front())) text->remove_prefix(1);
}

// The next word, up to a blank or the end of the line.
std::string_view take_word(std::string_view* text) {
  std::size_t end = 0;
  while (end < text->size() && !is_blank((*text)[end])) ++end;
  std::string_view word = text->substr(0, end);
  text->remove_prefix(end);
  return word;
}

// std::from_chars accepts no leading blank or plus sign and reports a value out of range; the
// check on `end` also refuses leftovers, so "+1" and "12x" both fail.
template <typename Number>
bool to_number(std::string_view word, Number* value) {
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return error == std::errc() && end == word.data() + word.size();
}

bool unescape(std::string_view raw, std::string* body, std::string* what) {
  body->clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      *body += raw[i];
      continue;
    }
    // Must come before the ++i below, which would step past the end of the view when the backslash
    // is the last character.
    if (i + 1 == raw.size()) {
      *what = "a backslash ends the body (write \\\\ for a backslash)";
      return false;
    }
    const char next = raw[++i];
    if (next == 'n') {
      *body += '\n';
    } else if (next == 'r') {
      *body += '\r';
    } else if (next == '\\') {
      *body += '\\';
    } else {
      *what = std::string("unknown escape \\") + next + " in the body (known: \\n \\r \\\\)";
      return false;
    }
  }
  return true;
}

bool parse_line(std::string_view line, ScriptedReply* reply, std::string* what) {
  skip_blanks(&line);
  const std::string_view frame = take_word(&line);
  if (!to_number(frame, &reply->frame) || reply->frame < 0) {
    *what = "the frame '" + std::string(frame) + "' is not a whole number >= 0";
    return false;
  }
  skip_blanks(&line);
  std::string_view status = take_word(&line);
  // No valid status starts with "id=", so the prefix alone tells whether the optional word is
  // there: "5 id=2 0 ok" gives frame 5, id 2, status 0 and body "ok".
  if (status.substr(0, 3) == "id=") {
    int id = 0;
    if (!to_number(status.substr(3), &id) || id < 1) {
      *what = "the request '" + std::string(status) + "' is not id=N with a whole number N >= 1";
      return false;
    }
    reply->id = id;
    skip_blanks(&line);
    status = take_word(&line);
  }
  if (status.empty()) {
    *what = "no status (0 complete, 1 still receiving, negative failed)";
    return false;
  }
  if (!to_number(status, &reply->status) || reply->status > 1) {
    *what = "the status '" + std::string(status) +
            "' is not 0 (complete), 1 (still receiving) or negative (failed)";
    return false;
  }
  // The body is everything after the one blank that ends the status.
  if (!line.empty()) line.remove_prefix(1);
  return unescape(line, &reply->body, what);
}

}  // namespace

// On failure `replies` still holds the lines parsed before the malformed one.
bool parse_reply_script(const std::string& text, const std::string& name,
                        std::vector<ScriptedReply>* replies, std::string* error) {
  replies->clear();
  std::string_view rest = text;
  long line_number = 0;
  while (!rest.empty()) {
    ++line_number;
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline gives npos: substr has then taken all that was left, and
    // removing it all ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files

    // Trimmed on a copy, just for this test, so an indented '#' also marks a comment.
    std::string_view start = line;
    skip_blanks(&start);
    if (start.empty() || start.front() == '#') continue;

    ScriptedReply reply;
    std::string what;
    if (!parse_line(line, &reply, &what)) {
      *error = name;
      *error += ':';
      *error += std::to_string(line_number);
      *error += ": ";
      *error += what;
      return false;
    }
    replies->push_back(std::move(reply));
  }
  return true;
}

}  // namespace rp
