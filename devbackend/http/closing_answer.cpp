/*
 * Puts a complete HTTP/1.1 answer, head and text, into one string that can go straight to a
 * socket.
 */
#include "http/closing_answer.hpp"

namespace sorterra {
namespace {

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 411:
      return "Length Required";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

}  // namespace

std::string closingAnswer(int status, std::string_view text) {
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " ";
  answer += reasonPhrase(status);
  // The length counts bytes, not characters, as HTTP requires: an umlaut in UTF-8 adds two.
  answer += "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
            std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n";
  answer += text;
  return answer;
}

}  // namespace sorterra
