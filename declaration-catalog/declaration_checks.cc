#include "declaration-catalog/declaration_checks.h"

#include "declaration-catalog/catalog_part.h"

namespace korvela::catalog {

namespace json = platform::json;

// Every check here lets its section pass: the rules of each section, and the
// reading of the sections that are still raw JSON, are not written yet. Until
// then the records carry what can be taken over without a rule.

Checked<std::string> check_json_pointer(std::string text, std::string_view) { return text; }

Checked<std::vector<std::string>> check_pointer_list(std::vector<std::string> texts, std::string_view) {
  return texts;
}

Checked<model::RateFile> check_rate(model::RateFile rate, std::string_view) { return rate; }

Checked<Match> check_match(json::Value, std::string_view) { return Match{}; }

Checked<DeclaredError> check_error_entry(json::Value, std::string_view) { return DeclaredError{}; }

Checked<std::optional<DeclaredPages>> check_pages(std::optional<json::Value>,
                                                  const std::vector<IntegrationMethod>&) {
  return std::optional<DeclaredPages>();
}

namespace {

IntegrationInput take_input(model::InputFile file) {
  IntegrationInput input;
  input.key = std::move(file.key);
  input.type = file.type;
  input.description = std::move(file.description);
  input.label = std::move(file.label);
  input.format = std::move(file.format);
  input.choices = std::move(file.choices);
  if (file.example) input.example = compact_json_text(*file.example);
  if (file.default_) input.default_value = compact_json_text(*file.default_);
  input.required = file.required;
  input.accepts_template = file.type == model::InputType::template_;
  if (file.accepts) {
    input.accepts_field = *file.accepts != model::AcceptsFile::value_only;
    input.accepts_template = *file.accepts == model::AcceptsFile::template_;
  }
  if (file.row_value) {
    input.source.form = InputSource::RowValue{};
  } else if (file.object) {
    input.source.form = InputSource::Object{std::move(*file.object), std::move(file.depends_on)};
  }
  input.properties_from = std::move(file.properties_from);
  for (model::InputFile& child : file.children) input.children.push_back(take_input(std::move(child)));
  return input;
}

}  // namespace

Checked<std::vector<IntegrationInput>> check_declared_inputs(std::vector<model::InputFile> inputs,
                                                             std::string_view,
                                                             const std::vector<std::string>&) {
  std::vector<IntegrationInput> out;
  for (model::InputFile& input : inputs) out.push_back(take_input(std::move(input)));
  return out;
}

Checked<MethodDeclaration> check_method_declaration(json::Value method, std::string_view,
                                                    const std::vector<IntegrationMethod>&) {
  MethodDeclaration declaration;
  if (const json::Value* id = method.get("id"); id != nullptr && id->is_string()) declaration.id = *id->if_string();
  declaration.unmet = "inputs";
  return declaration;
}

Checked<std::vector<DeclaredOutput>> check_outputs(std::vector<json::Value>, std::string_view) {
  return std::vector<DeclaredOutput>();
}

Checked<IntegrationObject> check_object(model::ObjectFile object, std::string_view, const SharedText& provider,
                                        const std::vector<IntegrationMethod>&, const QueryInputs&,
                                        const QueryInputs&) {
  IntegrationObject checked;
  checked.provider = provider;
  checked.name = std::move(object.name);
  checked.read = std::move(object.read);
  checked.items = std::move(object.items);
  checked.id = std::move(object.id);
  checked.label = std::move(object.label);
  if (object.page_size) checked.page_size = PageSize{std::move(object.page_size->input), object.page_size->size};
  if (object.cursor) checked.cursor = Cursor{std::move(object.cursor->input), std::move(object.cursor->next)};
  if (object.page) checked.page = Page{std::move(object.page->input), std::move(object.page->current), object.page->size};
  for (model::ParamFile& param : object.params) checked.params.emplace_back(std::move(param.input), std::move(param.from));
  for (model::FixedFile& fixed : object.fixed) checked.fixed.emplace_back(std::move(fixed.input), std::move(fixed.value));
  checked.property = object.property;
  return checked;
}

Checked<Tombstone> check_tombstone(json::Value, std::string_view, const ProviderCatalogEntry&, std::uint32_t) {
  return Tombstone{};
}

}  // namespace korvela::catalog
