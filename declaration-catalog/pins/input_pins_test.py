#!/usr/bin/env python3
"""Faults planted in the pins text, or in its sources, must be reported."""

import copy
import importlib.util
import json
import sys
import unittest
from collections import OrderedDict
from pathlib import Path

# Importing the script must leave no byte-code files in the source tree.
sys.dont_write_bytecode = True
_location = importlib.util.spec_from_file_location(
    "generate_input_pins", Path(__file__).resolve().parent / "generate_input_pins.py")
pins_tool = importlib.util.module_from_spec(_location)
_location.loader.exec_module(pins_tool)


def as_text(pins):
    return pins_tool.pins_text(pins)


def retype_last(key, name, type_name):
    def mutate(pins, methods):
        pins[key][-1]["types"][name] = type_name
        return as_text(pins)
    return mutate


def swap_first_keys(pins, methods):
    items = list(pins.items())
    items[0], items[1] = items[1], items[0]
    return as_text(OrderedDict(items))


def reverse_types(pins, methods):
    entry = pins["exa:search"][-1]
    entry["types"] = OrderedDict(reversed(list(entry["types"].items())))
    return as_text(pins)


def version_gap(pins, methods):
    pins["serper:reviews"][1]["version"] = 3
    return as_text(pins)


def upper_case_digest(pins, methods):
    entry = pins["spider:scrape"][0]
    entry["digest"] = entry["digest"].upper()
    return as_text(pins)


def fifth_member(pins, methods):
    pins["spider:scrape"][0]["note"] = "x"
    return as_text(pins)


def required_not_typed(pins, methods):
    pins["serper:search"][0]["required"].append("location")
    return as_text(pins)


def required_out_of_order(pins, methods):
    pins["smartlead:lead_update"][0]["required"].reverse()
    return as_text(pins)


def digest_reused(pins, methods):
    pins["serper:maps"][0]["digest"] = pins["serper:search"][-1]["digest"]
    return as_text(pins)


def korvela_digest_apart(pins, methods):
    pins["korvela:find_phone"][0]["digest"] = "0" * 64
    return as_text(pins)


def unknown_type_name(pins, methods):
    pins["zenrows:scrape"][0]["types"]["url"] = "text"
    return as_text(pins)


def entry_removed(pins, methods):
    entries = pins["serper:reviews"]
    del entries[0]
    entries[0]["version"] = 1
    return as_text(pins)


def carriage_returns(pins, methods):
    return as_text(pins).replace("\n", "\r\n")


def four_space_indent(pins, methods):
    return json.dumps(pins, indent=4) + "\n"


def declaration_gains_input(pins, methods):
    methods["exa:search"].append(("region", "string", False))
    return as_text(pins)


def blitz_input_retyped(pins, methods):
    methods["blitz:find_phone"] = [("person_linkedin_url", "string", True)]
    return as_text(pins)


class CheckRulesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.methods = pins_tool.current_inputs()
        cls.pins = pins_tool.build_pins(cls.methods, pins_tool.read_json(pins_tool.HISTORY_FILE))

    def test_generated_text_keeps_every_rule(self):
        self.assertEqual(pins_tool.check_rules(as_text(self.pins), self.methods), [])

    def test_planted_faults_are_reported(self):
        cases = [
            ("keys out of order", swap_first_keys, "fixed order"),
            ("types out of byte order", reverse_types, "ascending byte order"),
            ("a gap in the versions", version_gap, "without gaps"),
            ("an upper-case digest", upper_case_digest, "lower-case hexadecimal"),
            ("a fifth member", fifth_member, "exactly version, digest, required, types"),
            ("a required key without a type", required_not_typed, "distinct keys of types"),
            ("required keys out of input order", required_out_of_order, "input order"),
            ("a digest reused for other content", digest_reused, "stands for other"),
            ("korvela apart from blitz", korvela_digest_apart, "version for version"),
            ("an unknown type name", unknown_type_name, "unknown type names"),
            ("an entry fewer", entry_removed, "315 entries"),
            ("CRLF line ends", carriage_returns, "carriage return"),
            ("four-space indentation", four_space_indent, "two-space"),
            ("a last version behind its method", retype_last("bounceban:email_validation", "email", "string"),
             "bounceban:email_validation: the last version"),
            ("a declaration that gained an input", declaration_gains_input, "exa:search: the last version"),
            ("a telling entry changed", retype_last("leadmagic:technographics", "company_domain", "string"),
             "company_domain as string, then as domain"),
            ("blitz inputs apart from korvela", blitz_input_retyped, "differ from those of blitz:find_phone"),
        ]
        for name, mutate, expected in cases:
            with self.subTest(name):
                pins, methods = copy.deepcopy(self.pins), copy.deepcopy(self.methods)
                faults = pins_tool.check_rules(mutate(pins, methods), methods)
                self.assertTrue(any(expected in fault for fault in faults), faults)


class BuildPinsTest(unittest.TestCase):
    def test_bad_history_is_refused(self):
        methods = pins_tool.current_inputs()
        history = pins_tool.read_json(pins_tool.HISTORY_FILE)
        missing = copy.deepcopy(history)
        del missing["spider:scrape"]
        unknown = copy.deepcopy(history)
        unknown["spider:crawl"] = []
        loop = copy.deepcopy(history)
        loop["blitz:find_phone"] = "korvela:find_phone"
        cases = [
            ("a method without history", missing, "missing ['spider:scrape']"),
            ("history of no method", unknown, "unknown ['spider:crawl']"),
            ("histories shared in a loop", loop, "shares back"),
        ]
        for name, broken, expected in cases:
            with self.subTest(name):
                with self.assertRaises(pins_tool.PinsError) as raised:
                    pins_tool.build_pins(methods, broken)
                self.assertIn(expected, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
