// The replay letters of the actions, looked up in the one table of their facts, and pad buttons as text.
#include "actions/actions.h"

#include <string>
#include <vector>

bool action_of_letter(char letter, action &act) {
  for (const action_fact &f : ACTION_FACTS)
    if (f.letter == letter) {
      act = f.act;
      return true;
    }
  return false;
}

std::string action_letters() {
  std::string letters;
  // Appended, not joined: GCC 12's restrict warning takes a literal before a string for an overlapping
  // copy at -O3.
  for (const action_fact &f : ACTION_FACTS) {
    if (!letters.empty()) letters += ' ';
    letters += f.letter;
  }
  return letters;
}

bool actions_may_share(action a, action b) {
  return (a == ACT_CONTINUE && b != ACT_QUIT) || (b == ACT_CONTINUE && a != ACT_QUIT);
}

std::string action_label(action act) {
  std::string label = ACTION_FACTS[act].name;
  label[0] = (char)(label[0] - 'a' + 'A');
  return label;
}

std::string buttons_text(uint32_t buttons) {
  std::string text;
  for (int b = 0; b < PAD_BUTTONS; b++)
    if ((buttons >> b) & 1u) {
      if (!text.empty()) text += ' ';
      text += std::to_string(b);
    }
  return text.empty() ? "none" : text;
}

std::string pad_words(const action_fact &fact) {
  if (!fact.on_pad) return fact.pad_label;
  std::vector<int> numbers;
  for (int b = 0; b < PAD_BUTTONS; b++)
    if ((fact.buttons >> b) & 1u) numbers.push_back(b);
  std::string words = fact.pad_label;
  if (numbers.empty()) return words.append(" (no button)");
  words.append(numbers.size() == 1 ? " (button " : " (buttons ");
  for (size_t i = 0; i < numbers.size(); i++) {
    if (i > 0) words.append(i + 1 == numbers.size() ? " and " : ", ");
    words.append(std::to_string(numbers[i]));
  }
  return words.append(")");
}
