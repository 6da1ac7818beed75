#include "declaration-catalog/checks/objects.h"

#include <algorithm>
#include <string>
#include <utility>

#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/reading.h"

namespace korvela::catalog::checks {
namespace {

// Where an object's item ids stand when it names none.
constexpr std::string_view kDefaultId = "/id";

// Both parts must match in one pair: an input that is a query field of another method does not
// count.
bool has_pair(const QueryInputs& pairs, std::string_view method, std::string_view input) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const auto& pair) { return pair.first == method && pair.second == input; });
}

// An input counts when it is a query field of the method or one of its declared inputs; either
// source is enough.
bool is_input_of(const IntegrationMethod& read, const QueryInputs& query_inputs, std::string_view input) {
  return has_pair(query_inputs, read.id, input) ||
         std::any_of(read.inputs.begin(), read.inputs.end(),
                     [input](const IntegrationInput& declared) { return declared.key == input; });
}

// An input the object names, with the label that locates it under the object.
struct NamedInput {
  // The label is relative, such as "params/0/input"; check_object_inputs puts the object's own
  // pointer in front of it.
  std::string label;
  std::string_view input;
};

std::vector<NamedInput> named_inputs(const model::ObjectFile& object) {
  std::vector<NamedInput> named;
  if (object.page_size) named.push_back({"page_size/input", object.page_size->input});
  if (object.cursor) named.push_back({"cursor/input", object.cursor->input});
  if (object.page) named.push_back({"page/input", object.page->input});
  for (std::size_t i = 0; i < object.params.size(); ++i) {
    named.push_back({std::string(child_pointer(child_pointer("params", i), "input").view()), object.params[i].input});
  }
  for (std::size_t i = 0; i < object.fixed.size(); ++i) {
    named.push_back({std::string(child_pointer(child_pointer("fixed", i), "input").view()), object.fixed[i].input});
  }
  return named;
}

// Null covers both an unknown id and a method with another verb. The result points into the
// vector, which must stay unchanged while it is used.
const IntegrationMethod* get_method(const std::vector<IntegrationMethod>& methods, std::string_view id) {
  auto found = std::find_if(methods.begin(), methods.end(), [id](const IntegrationMethod& method) {
    return method.id == id && method.verb == model::Verb::get;
  });
  return found == methods.end() ? nullptr : &*found;
}

// The text is moved through the check and put back, so on success it is unchanged. On failure it
// is left moved-from, which is why callers return at once.
Check check_pointer_at(std::string& text, std::string_view at) {
  auto checked = check_json_pointer(std::move(text), at);
  if (!checked) return platform::fail(std::move(checked).error());
  text = std::move(checked).value();
  return platform::Done{};
}

Check check_object_inputs(const model::ObjectFile& object, std::string_view at, const IntegrationMethod& read,
                          const QueryInputs& query_inputs, const QueryInputs& numeric_query_inputs) {
  for (const NamedInput& named : named_inputs(object)) {
    if (!is_input_of(read, query_inputs, named.input)) {
      return fail_at(child_pointer(at, named.label), quoted(named.input, " is not an input of " + quoted(read.id, "")));
    }
  }
  // The loop above also accepts declared inputs and query fields of other kinds. A page number
  // needs more: its input must be among the numeric query fields of this same method.
  if (object.page && !has_pair(numeric_query_inputs, read.id, object.page->input)) {
    return fail_at(child_pointer(at, "page/input"),
                   quoted(object.page->input, " is not a query field of " + quoted(read.id, " that carries a number")));
  }
  return platform::Done{};
}

}  // namespace

Checked<IntegrationObject> check_object(model::ObjectFile object, std::string_view at, const SharedText& provider,
                                        const std::vector<IntegrationMethod>& methods, const QueryInputs& query_inputs,
                                        const QueryInputs& numeric_query_inputs) {
  const IntegrationMethod* read = get_method(methods, object.read);
  if (read == nullptr) return fail_at(child_pointer(at, "read"), quoted(object.read, " is not a GET method of this file"));
  // This comes before the pointer checks, so an object with both an unknown input and a bad
  // pointer reports the input.
  if (auto inputs = check_object_inputs(object, at, *read, query_inputs, numeric_query_inputs); !inputs) {
    return platform::fail(std::move(inputs).error());
  }
  if (auto items = check_pointer_at(object.items, child_pointer(at, "items")); !items) return platform::fail(std::move(items).error());
  if (auto label = check_pointer_at(object.label, child_pointer(at, "label")); !label) return platform::fail(std::move(label).error());
  // Moving the text out leaves the optional engaged, so the next test still tells a given id from
  // the default. The default needs no check, as it already starts with a slash.
  std::string id = object.id ? std::move(*object.id) : std::string(kDefaultId);
  if (object.id) {
    if (auto checked = check_pointer_at(id, child_pointer(at, "id")); !checked) return platform::fail(std::move(checked).error());
  }
  if (object.page) {
    // A page size of zero and a page beside a cursor give the same fault, so an object that passes
    // pages in one way at most.
    if (object.page->size == 0 || object.cursor) return fail_at(child_pointer(at, "page"), file_message::kPageWithoutCursor);
    if (auto current = check_pointer_at(object.page->current, child_pointer(at, "page/current")); !current) {
      return platform::fail(std::move(current).error());
    }
  }
  if (object.cursor) {
    if (auto next = check_pointer_at(object.cursor->next, child_pointer(at, "cursor/next")); !next) {
      return platform::fail(std::move(next).error());
    }
  }
  IntegrationObject checked;
  checked.provider = provider;
  checked.name = std::move(object.name);
  checked.read = std::move(object.read);
  checked.items = std::move(object.items);
  checked.id = std::move(id);
  checked.label = std::move(object.label);
  if (object.page_size) checked.page_size = PageSize{std::move(object.page_size->input), object.page_size->size};
  if (object.cursor) checked.cursor = Cursor{std::move(object.cursor->input), std::move(object.cursor->next)};
  if (object.page) checked.page = Page{std::move(object.page->input), std::move(object.page->current), object.page->size};
  for (model::ParamFile& param : object.params) checked.params.emplace_back(std::move(param.input), std::move(param.from));
  for (model::FixedFile& fixed : object.fixed) checked.fixed.emplace_back(std::move(fixed.input), std::move(fixed.value));
  checked.property = object.property;
  return checked;
}

}  // namespace korvela::catalog::checks
