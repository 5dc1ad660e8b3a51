/*
 * Keeps the journal's fixed texts as UTF-8 literals and converts them to Windows-1251 through W.
 * Each list is converted once, in a function-local static built on first use. The random texts are
 * picked from these lists through Random. The replies that carry an order number join converted
 * text around the number's digits.
 */
#include "demo_texts.h"

#include <vector>

#include "compat/text1251.h"

namespace demo {
namespace {

std::string W(const std::string& utf8) { return compat::Utf8ToCp1251(utf8); }

std::vector<std::string> ToCp1251(std::vector<std::string> texts) {
  for (std::string& text : texts) text = W(text);
  return texts;
}

const std::vector<std::string>& Comments() {
  static const std::vector<std::string> comments = ToCp1251({
      "Поручение клиента",
      "Ребалансировка портфеля",
      "Закрытие позиции",
      "ИИС",
      "Усреднение",
      "Цена < лимита & объём",
      "Заявка \"по рынку\"",
      "Хеджирование ёмкости",
  });
  return comments;
}

const std::vector<std::string>& AgreementSentences() {
  static const std::vector<std::string> sentences = ToCp1251({
      "Сделка РЕПО заключается в соответствии с Генеральным соглашением № 12-345/Р от 01.02.2023.",
      "Стороны подтверждают, что ценные бумаги свободны от обременений и прав третьих лиц.",
      "Возврат денежных средств производится во вторую часть сделки по ставке возмещения.",
      "При неисполнении обязательств применяется неустойка в размере двойной ставки рефинансирования.",
      "Маржинальные взносы рассчитываются ежедневно по цене закрытия основной торговой сессии.",
      "Выплаты по ценным бумагам в течение срока РЕПО передаются первоначальному продавцу.",
      "Досрочное исполнение второй части допускается по согласованию сторон не позднее 15:00 МСК.",
      "Споры разрешаются в Арбитражном суде г. Москвы; применимое право — право Российской Федерации.",
      "Уведомления направляются по электронной почте и дублируются через систему ЭДО биржи.",
  });
  return sentences;
}

// The digits are ASCII and identical in both encodings, so only the fixed parts are converted.
std::string WithNumber(const char* before, std::int64_t number, const char* after) {
  return W(before) + std::to_string(number) + W(after);
}

}  // namespace

// When Chance(400) holds, the comment is empty; otherwise one of the list's entries is picked.
std::string OrderComment(Random& random) { return random.Chance(400) ? std::string() : random.Pick(Comments()); }

// Whole sentences joined by single blanks are added until the text reaches width, then the text is
// cut to width; a width of 0 gives an empty string. Windows-1251 uses one byte per character, so
// the cut never splits a character.
std::string AgreementText(Random& random, std::size_t width) {
  std::string text;
  while (text.size() < width) {
    if (!text.empty()) text += ' ';
    text += random.Pick(AgreementSentences());
  }
  text.resize(width);
  return text;
}

std::string ReplyOrderRegistered(std::int64_t orderNumber) {
  return WithNumber("Заявка № ", orderNumber, " зарегистрирована.");
}

std::string ReplyOrderCancelled(std::int64_t orderNumber) {
  return WithNumber("Заявка № ", orderNumber, " снята.");
}

std::string ReplyStopOrderRegistered(std::int64_t orderNumber) {
  return WithNumber("Стоп-заявка № ", orderNumber, " зарегистрирована.");
}

std::string ReplyNegotiatedRegistered(std::int64_t orderNumber) {
  return WithNumber("Адресная заявка № ", orderNumber, " зарегистрирована.");
}

std::string ReplyOrderNotFound() { return W("Не найдена заявка для снятия."); }

std::string ReplyDone() { return W("Транзакция выполнена."); }

// Status '2' picks from the exchange's reasons; any other status picks from the server's.
std::string ReplyRejected(Random& random, char status) {
  static const std::vector<std::string> byServer =
      ToCp1251({"Недостаточно средств для совершения операции.", "Превышен лимит открытых позиций клиента.",
                "Операция запрещена для данного счета."});
  static const std::vector<std::string> byExchange =
      ToCp1251({"Цена вне допустимого диапазона.", "Торги по инструменту приостановлены."});
  return random.Pick(status == '2' ? byExchange : byServer);
}

}  // namespace demo
