#!/usr/bin/env python3
"""Writes input_pins.json, the version history of every catalog method's inputs.

Each method has a list of pins, one per version of its inputs: the required
input keys (in the method's input order) and the type of every input. The last
version is always the method's inputs as they stand today, so it is taken from
the declarations (and, for the built-in korvela methods, from
builtin_inputs.json). The earlier versions cannot be derived from anything, so
they are kept by hand in pin_history.json.

pin_history.json is one object whose member order is the order of the
methods in the pins text. Each member, "provider:method", holds either
- a list of the earlier versions, oldest first (empty when the method has only
  its current version); each one an object with "required", "types" and
  optionally "schema_note", or
- the name of another method whose earlier versions it shares, for methods
  built on the same search or enrichment.

A digest identifies a version's input schema: SHA-256 over the compact JSON of
its required keys and types (types in byte order of their keys). Two versions
can have equal required keys and types but come from schemas that differ in
something the pin does not show (an enum's choices, where a value is looked up);
such a version carries a "schema_note" saying how, and the note is digested
too, so the two digests differ.

Usage:
  generate_input_pins.py          write input_pins.json
  generate_input_pins.py --check  exit 1 when input_pins.json is not what this
                                  script writes, or breaks a rule of its form
"""

import hashlib
import json
import re
import sys
from collections import Counter, OrderedDict
from pathlib import Path

PINS_DIR = Path(__file__).resolve().parent
DECLARATIONS_DIR = PINS_DIR.parent / "declarations"
HISTORY_FILE = PINS_DIR / "pin_history.json"
BUILTIN_FILE = PINS_DIR / "builtin_inputs.json"
PINS_FILE = PINS_DIR / "input_pins.json"

# --- The fixed form of the pins text, held against what is generated. ---

EXPECTED_BYTES = 118104
EXPECTED_ENTRIES = 316
EXPECTED_DISTINCT_DIGESTS = 250
# Number of methods by number of versions.
EXPECTED_VERSION_COUNTS = {1: 35, 2: 47, 3: 49, 4: 10}
FOUR_VERSION_KEYS = (
    "emailbison:reply_compose", "emailbison:reply_forward",
    "instantly:campaign_list", "instantly:lead_add_to_campaign",
    "instantly:lead_find", "instantly:leads_bulk_add",
    "smartlead:campaign_create", "smartlead:campaign_list",
    "smartlead:lead_status_in_campaign", "smartlead:lead_update_category",
)
TYPE_NAMES = (
    "string", "integer", "array", "boolean", "url", "enum", "email", "object",
    "domain", "number", "template", "output_schema",
)
ENTRY_MEMBERS = ["version", "digest", "required", "types"]
# The korvela methods that run blitz's search or enrichment; each pair shares
# its pins version for version.
SHARED_WITH_BLITZ = (
    ("korvela:people_search", "blitz:find_people"),
    ("korvela:company_search", "blitz:company_search"),
    ("korvela:find_work_email", "blitz:find_work_email"),
    ("korvela:find_phone", "blitz:find_phone"),
    ("korvela:person_enrichment", "blitz:person_enrichment"),
    ("korvela:company_enrichment", "blitz:company_enrichment"),
)
KEY_ORDER = (
    "adyntel:domain_keywords", "adyntel:google_ads", "adyntel:linkedin_ads",
    "adyntel:meta_ads", "adyntel:tiktok_ads",
    "aiark:export_person", "aiark:mobile_phone_finder", "aiark:search_companies",
    "aiark:search_people",
    "anthropic:extract", "anthropic:generate",
    "apify:linkedin_profile", "apify:maps_search", "apify:website_contacts",
    "korvela:company_enrichment", "korvela:company_search", "korvela:find_phone",
    "korvela:find_rows", "korvela:find_work_email", "korvela:people_search",
    "korvela:person_enrichment", "korvela:send_list", "korvela:send_row",
    "blitz:company_enrichment", "blitz:company_search", "blitz:find_people",
    "blitz:find_phone", "blitz:find_work_email", "blitz:person_enrichment",
    "bounceban:email_validation",
    "datagma:enrich_company", "datagma:enrich_person", "datagma:phone_finder",
    "emailbison:campaign_create", "emailbison:campaign_get",
    "emailbison:campaign_list", "emailbison:campaign_pause",
    "emailbison:campaign_resume", "emailbison:campaign_schedule_create",
    "emailbison:campaign_update", "emailbison:custom_variables_create",
    "emailbison:custom_variables_list", "emailbison:lead_add_to_campaign",
    "emailbison:lead_create", "emailbison:lead_enroll", "emailbison:lead_get",
    "emailbison:lead_list", "emailbison:lead_update",
    "emailbison:mark_interested", "emailbison:mark_not_interested",
    "emailbison:mark_read", "emailbison:mark_unread",
    "emailbison:reply_compose", "emailbison:reply_forward",
    "emailbison:reply_list", "emailbison:reply_send",
    "emailbison:reply_template_list", "emailbison:reply_thread",
    "emailbison:sender_attach", "emailbison:sender_get",
    "emailbison:sender_list", "emailbison:sender_remove",
    "emailbison:sequence_create", "emailbison:sequence_update",
    "emailbison:tags_list",
    "exa:answer", "exa:contents", "exa:search",
    "findymail:company_lookup", "findymail:email_finder",
    "findymail:email_finder_linkedin", "findymail:email_validation",
    "findymail:phone_finder", "findymail:reverse_email_lookup",
    "findymail:tech_lookup",
    "icypeas:email_finder", "icypeas:email_validation",
    "icypeas:reverse_email_lookup",
    "instantly:campaign_activate", "instantly:campaign_create",
    "instantly:campaign_list", "instantly:campaign_pause",
    "instantly:lead_add_to_campaign", "instantly:lead_find",
    "instantly:lead_lists_list", "instantly:lead_update",
    "instantly:leads_bulk_add", "instantly:tag_list", "instantly:verify_email",
    "leadmagic:company_search", "leadmagic:email_finder",
    "leadmagic:email_from_profile", "leadmagic:email_validation",
    "leadmagic:job_change_detector", "leadmagic:mobile_finder",
    "leadmagic:profile_lookup", "leadmagic:profile_search",
    "leadmagic:role_finder", "leadmagic:technographics",
    "leadocean:find_companies", "leadocean:find_leads", "leadocean:get_company",
    "leadocean:get_lead", "leadocean:lookup_personal_email",
    "leadocean:lookup_phone", "leadocean:reverse_lookup",
    "millionverifier:email_validation",
    "openai:extract", "openai:generate",
    "parallel:search",
    "prospeo:enrich_company", "prospeo:enrich_person",
    "prospeo:enrich_person_email", "prospeo:enrich_person_linkedin",
    "reoon:email_validation", "reoon:email_validation_quick",
    "serper:maps", "serper:maps_row", "serper:reviews", "serper:reviews_row",
    "serper:search", "serper:search_row",
    "smartlead:campaign_create", "smartlead:campaign_list",
    "smartlead:campaign_set_status", "smartlead:client_list",
    "smartlead:lead_add_to_campaign", "smartlead:lead_category_list",
    "smartlead:lead_lookup", "smartlead:lead_remove",
    "smartlead:lead_status_in_campaign", "smartlead:lead_update",
    "smartlead:lead_update_category", "smartlead:leads_add_to_campaign",
    "spider:scrape",
    "theirstack:company_technographics", "theirstack:find_companies",
    "theirstack:find_jobs",
    "zenrows:extract_css", "zenrows:page_data", "zenrows:scrape",
)


class PinsError(Exception):
    """A source file that the pins cannot be generated from."""


# --- Reading the sources. ---

def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=OrderedDict)


def current_inputs():
    """Every catalog method's inputs today: key -> [(input key, type, required)]."""
    methods = OrderedDict()

    def add(key, inputs, source):
        if key in methods:
            raise PinsError(f"{source}: method {key} is declared twice")
        methods[key] = [(i["key"], i["type"], bool(i.get("required", False))) for i in inputs]

    for path in sorted(DECLARATIONS_DIR.glob("*.json")):
        declaration = read_json(path)
        for method in declaration["methods"]:
            add(f"{declaration['provider']}:{method['id']}", method.get("inputs", []), path.name)
    for key, inputs in read_json(BUILTIN_FILE).items():
        add(key, inputs, BUILTIN_FILE.name)
    return methods


def earlier_versions(history, key, seen=()):
    value = history[key]
    if isinstance(value, str):
        if value not in history or value in seen:
            raise PinsError(f"{HISTORY_FILE.name}: {key} shares the history of {value}, "
                            "which is missing or shares back")
        return earlier_versions(history, value, seen + (key,))
    return value


# --- Building the pins. ---

def sorted_types(types):
    return OrderedDict(sorted(types.items(), key=lambda item: item[0].encode("utf-8")))


def digest(required, types, schema_note=None):
    schema = OrderedDict([("required", required), ("types", sorted_types(types))])
    if schema_note is not None:
        schema["schema_note"] = schema_note
    text = json.dumps(schema, separators=(",", ":"), ensure_ascii=False)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def pin(version, required, types, schema_note=None):
    return OrderedDict([
        ("version", version),
        ("digest", digest(required, types, schema_note)),
        ("required", list(required)),
        ("types", sorted_types(types)),
    ])


def build_pins(methods, history):
    missing = [key for key in methods if key not in history]
    unknown = [key for key in history if key not in methods]
    if missing or unknown:
        raise PinsError(f"{HISTORY_FILE.name} must name every catalog method once; "
                        f"missing {missing}, unknown {unknown}")
    pins = OrderedDict()
    for key in history:
        entries = []
        for earlier in earlier_versions(history, key):
            entries.append(pin(len(entries) + 1, earlier["required"], earlier["types"],
                               earlier.get("schema_note")))
        inputs = methods[key]
        entries.append(pin(len(entries) + 1,
                           [name for name, _, required in inputs if required],
                           {name: type_name for name, type_name, _ in inputs}))
        pins[key] = entries
    return pins


def pins_text(pins):
    return json.dumps(pins, indent=2, ensure_ascii=False) + "\n"


# --- The rules of the pins text. ---

def check_rules(text, methods):
    """Every fault of the pins text against its fixed form, as messages."""
    faults = []
    size = len(text.encode("utf-8"))
    if size != EXPECTED_BYTES:
        faults.append(f"the text has {size} bytes, not {EXPECTED_BYTES}")
    if "\r" in text:
        faults.append("the text has a carriage return; lines end with LF alone")
    try:
        pins = json.loads(text, object_pairs_hook=OrderedDict)
    except ValueError as error:
        return faults + [f"the text is not JSON: {error}"]
    if not isinstance(pins, dict):
        return faults + ["the text is not one JSON object"]
    if pins_text(pins) != text:
        faults.append("the text is not laid out with two-space indentation and a final LF")

    if tuple(pins) != KEY_ORDER:
        faults.append("the keys are not the catalog methods in their fixed order")
    catalog = set(methods)
    if set(KEY_ORDER) != catalog:
        faults.append(f"the fixed key order does not list the catalog methods: "
                      f"{sorted(set(KEY_ORDER) ^ catalog)}")

    by_digest = {}
    for key, entries in pins.items():
        faults += check_key(key, entries, methods.get(key), by_digest)

    lists = [entries for entries in pins.values() if isinstance(entries, list)]
    total = sum(len(entries) for entries in lists)
    if total != EXPECTED_ENTRIES:
        faults.append(f"{total} entries, not {EXPECTED_ENTRIES}")
    counts = dict(Counter(len(entries) for entries in lists))
    if counts != EXPECTED_VERSION_COUNTS:
        faults.append(f"methods by number of versions are {counts}, not {EXPECTED_VERSION_COUNTS}")
    four = tuple(key for key, entries in pins.items() if isinstance(entries, list) and len(entries) == 4)
    if set(four) != set(FOUR_VERSION_KEYS):
        faults.append(f"the methods with four versions are {list(four)}")
    if len(by_digest) != EXPECTED_DISTINCT_DIGESTS:
        faults.append(f"{len(by_digest)} distinct digests, not {EXPECTED_DISTINCT_DIGESTS}")
    used = {t for entries in lists for entry in entries if isinstance(entry, dict)
            for t in (entry.get("types") or {}).values()}
    if used != set(TYPE_NAMES):
        faults.append(f"the type names used are {sorted(used)}")

    for korvela, blitz in SHARED_WITH_BLITZ:
        if digests_of(pins.get(korvela)) != digests_of(pins.get(blitz)):
            faults.append(f"{korvela} does not share the digests of {blitz} version for version")
        if methods.get(korvela) != methods.get(blitz):
            faults.append(f"the inputs of {korvela} differ from those of {blitz}")
    faults += check_telling_entries(pins)
    return faults


def digests_of(entries):
    if not isinstance(entries, list):
        return None
    return [entry.get("digest") for entry in entries if isinstance(entry, dict)]


def check_key(key, entries, inputs, by_digest):
    if not isinstance(entries, list) or not entries:
        return [f"{key}: not a non-empty list of pins"]
    faults = []
    for position, entry in enumerate(entries, start=1):
        where = f"{key} entry {position}"
        if not isinstance(entry, dict) or list(entry) != ENTRY_MEMBERS:
            faults.append(f"{where}: not an object of exactly {', '.join(ENTRY_MEMBERS)} in that order")
            continue
        version, digest_text = entry["version"], entry["digest"]
        required, types = entry["required"], entry["types"]
        if type(version) is not int or version != position:
            faults.append(f"{where}: version {version!r}; versions run 1, 2, ... without gaps")
        if not isinstance(digest_text, str) or not re.fullmatch(r"[0-9a-f]{64}", digest_text):
            faults.append(f"{where}: the digest is not 64 lower-case hexadecimal characters")
        if not isinstance(types, dict) or not all(isinstance(t, str) for t in types.values()):
            faults.append(f"{where}: types is not an object of type names")
            continue
        if list(types) != list(sorted_types(types)):
            faults.append(f"{where}: the keys of types are not in ascending byte order")
        unknown = sorted(set(types.values()) - set(TYPE_NAMES))
        if unknown:
            faults.append(f"{where}: unknown type names {unknown}")
        if (not isinstance(required, list) or len(set(map(str, required))) != len(required)
                or not all(isinstance(name, str) and name in types for name in required)):
            faults.append(f"{where}: required is not a list of distinct keys of types")
            continue
        if inputs is not None:
            order = [name for name, _, _ in inputs]
            kept = [name for name in required if name in order]
            if kept != sorted(kept, key=order.index):
                faults.append(f"{where}: required is not in the method's input order")
        content = (tuple(required), tuple(types.items()))
        if by_digest.setdefault(digest_text, content) != content:
            faults.append(f"{where}: its digest stands for other required keys or types elsewhere")
    last = entries[-1]
    if inputs is not None and isinstance(last, dict):
        declared_required = [name for name, _, required in inputs if required]
        declared_types = dict(sorted_types({name: t for name, t, _ in inputs}))
        if last.get("required") != declared_required or dict(last.get("types") or {}) != declared_types:
            faults.append(f"{key}: the last version is not the method's current required inputs and types")
    return faults


def check_telling_entries(pins):
    faults = []

    def entry_content(key):
        entries = pins.get(key)
        if not isinstance(entries, list):
            return None
        return [(e.get("required"), dict(e.get("types") or {})) for e in entries if isinstance(e, dict)]

    answer = entry_content("exa:answer")
    expected_answer = [
        (["query"], {"model": "string", "outputSchema": "string", "query": "string",
                     "systemPrompt": "string", "userLocation": "string"}),
        (["query"], {"model": "enum", "query": "template", "schema": "output_schema",
                     "systemPrompt": "template", "userLocation": "string"}),
    ]
    if answer != expected_answer:
        faults.append("exa:answer: not the two versions whose input outputSchema became schema")

    technographics = entry_content("leadmagic:technographics")
    if technographics != [(["company_domain"], {"company_domain": "string"}),
                          (["company_domain"], {"company_domain": "domain"})]:
        faults.append("leadmagic:technographics: not company_domain as string, then as domain")

    compose = entry_content("emailbison:reply_compose") or []
    refined = {"array", "boolean", "enum", "integer"}
    if (len(compose) != 4
            or any(required != ["reply_id", "to_emails"] or len(types) != 11 for required, types in compose)
            or set(compose[0][1].values()) != {"string"}
            or any(not refined <= set(types.values()) for _, types in compose[1:])):
        faults.append("emailbison:reply_compose: not four versions of reply_id and to_emails required, "
                      "eleven inputs all string at first, then typed as array, boolean, enum and integer")
    return faults


# --- Command line. ---

def generate():
    methods = current_inputs()
    return methods, pins_text(build_pins(methods, read_json(HISTORY_FILE)))


def main(argv):
    if argv not in ([], ["--check"]):
        print("usage: generate_input_pins.py [--check]", file=sys.stderr)
        return 2
    try:
        methods, text = generate()
    except (PinsError, OSError, ValueError, KeyError, TypeError) as error:
        print(f"cannot generate the input pins: {error}", file=sys.stderr)
        return 1
    if not argv:
        with open(PINS_FILE, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        faults = check_rules(text, methods)
    else:
        try:
            committed = PINS_FILE.read_bytes().decode("utf-8")
        except (OSError, UnicodeDecodeError) as error:
            print(f"cannot read {PINS_FILE.name}: {error}", file=sys.stderr)
            return 1
        faults = check_rules(committed, methods)
        if committed != text:
            faults.insert(0, f"{PINS_FILE.name} is not what the declarations and "
                             f"{HISTORY_FILE.name} give; run {Path(__file__).name}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
