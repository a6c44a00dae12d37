package main

import (
	"github.com/zclconf/go-cty/cty"

	"ruvo.bench/tfplugin6"
)

// attribute is one attribute of a schema: its cty type and its flags, as the
// protocol carries them.
type attribute struct {
	name        string
	ty          cty.Type
	required    bool
	optional    bool
	computed    bool
	sensitive   bool
	description string
}

// The attributes of ruvo_dns_record, with its own descriptions, so that the
// schema Terraform holds and the states it stores are the ones our plugin's
// are.
var recordAttributes = []attribute{
	{name: "id", ty: cty.String, computed: true, description: "Resource identifier in domain_id/record_id format."},
	{name: "hostname", ty: cty.String, required: true, description: "Fully-qualified hostname under the target root domain."},
	{name: "record_type", ty: cty.String, required: true, description: "DNS record type (A, AAAA, CNAME, TXT, etc.)."},
	{name: "content", ty: cty.String, optional: true, computed: true, description: "Record content/value for static records. Omit for A/AAAA dynamic intent."},
	{name: "dynamic", ty: cty.Bool, optional: true, computed: true, description: "Whether A/AAAA should use Ruvo dynamic IP semantics. Defaults to true when content is omitted for A/AAAA."},
	{name: "ttl", ty: cty.Number, optional: true, computed: true, description: "DNS TTL in seconds."},
	{name: "enabled", ty: cty.Bool, optional: true, computed: true, description: "Whether this DNS record is enabled/active."},
	{name: "group", ty: cty.String, optional: true, computed: true, description: "Ruvo group value for this record."},
	{name: "host", ty: cty.String, optional: true, computed: true, description: "Host field for supported Ruvo record types."},
	{name: "node_name", ty: cty.String, optional: true, computed: true, description: "Node/label portion of the record."},
	{name: "domain_id", ty: cty.Number, computed: true, description: "Ruvo domain ID resolved from hostname."},
	{name: "domain_name", ty: cty.String, computed: true, description: "Ruvo root domain name resolved from hostname."},
	{name: "updated_on", ty: cty.String, computed: true, description: "Last update timestamp as returned by Ruvo."},
}

var providerAttributes = []attribute{
	{name: "api_key", ty: cty.String, optional: true, sensitive: true, description: "Ruvo API key. If omitted, the provider uses the RUVO_API_KEY environment variable."},
	{name: "base_url", ty: cty.String, optional: true, description: "Override Ruvo API base URL. Primarily intended for automated tests."},
	{name: "max_retries", ty: cty.Number, optional: true, description: "Attempts after the first for a request that may be retried."},
	{name: "retry_timeout", ty: cty.Number, optional: true, description: "Seconds after a request's first attempt when no retry starts any more."},
	{name: "requests_per_second", ty: cty.Number, optional: true, description: "Most requests a second this provider process sends."},
}

var recordType = objectType(recordAttributes)

func objectType(attributes []attribute) cty.Type {
	types := make(map[string]cty.Type, len(attributes))
	for _, a := range attributes {
		types[a.name] = a.ty
	}
	return cty.Object(types)
}

func isComputed(name string) bool {
	for _, a := range recordAttributes {
		if a.name == name {
			return a.computed
		}
	}
	return false
}

func schemaOf(description string, attributes []attribute) *tfplugin6.Schema {
	block := &tfplugin6.Schema_Block{Description: description}
	for _, a := range attributes {
		ty, err := a.ty.MarshalJSON()
		if err != nil {
			panic(err)
		}
		block.Attributes = append(block.Attributes, &tfplugin6.Schema_Attribute{
			Name: a.name, Type: ty, Required: a.required, Optional: a.optional,
			Computed: a.computed, Sensitive: a.sensitive, Description: a.description,
		})
	}
	return &tfplugin6.Schema{Block: block}
}
